// Whole-degree turning of canvas objects: the transform about the pivot, the next
// multiple of 90 degrees, and the turned handles, hit test and resize.
#include "graph/objects/PLRotatableObject.h"

#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

using platform::AffineTransform;
using platform::Point;
using platform::Rect;

PLRotatableObject::PLRotatableObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option,
    qint64 service, std::optional<platform::Color> bGColor, const Rect& frame)
    : PLObject(sign, objectId, motherId, option, service, std::move(bGColor), frame)
{
}

PLRotatableObject::PLRotatableObject(platform::KeyedUnarchiver& coder)
    : PLObject(coder)
{
    if (!coder.containsValueForKey(kDirectionKey))
        return;
    fAngleByDeg_ = coder.decodeInt64ForKey(kAngleByDegKey);
    // The stored transform ("sXform") is not read back: it is always what the angle and
    // the pivot make, and a damaged one (a shear, a huge scale) would break drawing. A
    // class whose pivot depends on its own fields turns itself again once they are read.
    changeAngle(fAngleByDeg_);
}

QString PLRotatableObject::className() const
{
    return QStringLiteral("PLRotatableObject");
}

void PLRotatableObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLObject::encodeWithCoder(coder);
    coder.encodeInt64(fDirection_, kDirectionKey);
    coder.encodeInt64(fAngleByDeg_, kAngleByDegKey);
    platform::encodeAffineTransform(coder, fXform_, kXformKey);
}

void PLRotatableObject::changeAngle(qint64 degrees)
{
    clearAngle();
    Point q;
    double v = 0.0;
    rotatingOffsetPoint(q, v);
    const Point pivot(q.x, q.y + v);
    fAngleByDeg_ = degrees;
    AffineTransform t;
    t.translate(pivot.x, pivot.y);
    t.rotateByDegrees(-static_cast<double>(degrees));
    t.translate(-pivot.x, -pivot.y);
    fXform_ = t;
    if (degrees == 0)
        fDirection_ = 0;
    else if (degrees % 90 == 0)
        fDirection_ = 1;
    else
        fDirection_ = -1;
}

void PLRotatableObject::clearAngle()
{
    fXform_ = AffineTransform();
    fAngleByDeg_ = 0;
    fDirection_ = 0;
}

qint64 PLRotatableObject::nextJust90AngleIsRotateLeft(bool rotateLeft) const
{
    // Any stored angle is taken in 0 to 359 first, so angles beyond a full turn behave
    // like their equivalent.
    const qint64 a = ((fAngleByDeg_ % 360) + 360) % 360;
    if (rotateLeft) {
        if (a < 90)
            return 90;
        if (a < 180)
            return 180;
        if (a < 270)
            return 270;
        return 0;
    }
    if (a >= 1 && a <= 90)
        return 0;
    if (a >= 91 && a <= 180)
        return 90;
    if (a >= 181 && a <= 270)
        return 180;
    return 270;
}

void PLRotatableObject::rotatingOffsetPoint(Point& point, double& vOffset) const
{
    point = fObjectRect().origin;
    vOffset = fObjectRect().height();
}

Rect PLRotatableObject::useXFormWithRect(const Rect& rect) const
{
    return isRotated() ? fXform_.transformRect(rect) : rect;
}

Point PLRotatableObject::inverseTransformForPoint(const Point& point) const
{
    if (!isRotated())
        return point;
    bool invertible = false;
    const AffineTransform inverse = fXform_.inverted(&invertible);
    return invertible ? inverse.transformPoint(point) : point;
}

platform::BezierPath PLRotatableObject::createPathOfNormPosition() const
{
    return platform::BezierPath::pathWithRect(fObjectRect());
}

Rect PLRotatableObject::graphContentRect() const
{
    return fObjectRect();
}

void PLRotatableObject::convertObjectsToV1_3ones(const PLDrawAreaProvider& doc)
{
    PLObject::convertObjectsToV1_3ones(doc);
    changeAngle(fAngleByDeg_);
}

Rect PLRotatableObject::dispObjectRect() const
{
    return useXFormWithRect(fObjectRect());
}

bool PLRotatableObject::hitRealObject(const Point& point) const
{
    if (!isRotated())
        return PLObject::hitRealObject(point);
    return fXform_.transformPath(createPathOfNormPosition()).containsPoint(point);
}

void PLRotatableObject::moveBy(const Point& offset)
{
    PLObject::moveBy(offset);
    if (rotationAvailable() && isRotated())
        changeAngle(fAngleByDeg_);
}

void PLRotatableObject::keepPaceWithMotherObject(const PLRotatableObject& mother, const Rect& prevGraphRect)
{
    PLObject::keepPaceWithMotherObject(mother, prevGraphRect);
    if (isRotated())
        changeAngle(fAngleByDeg_);
}

bool PLRotatableObject::rotationAvailable() const
{
    return true;
}

bool PLRotatableObject::resizeAvailableInCaseOfHitHandle(int handle) const
{
    return !isRotated() || handle == 2;
}

void PLRotatableObject::calcHandleRects(PLHandleRects& handleRects) const
{
    PLObject::calcHandleRects(handleRects);
    auto mappedSquare = [this](const Point& p) {
        const Point c = fXform_.transformPoint(p);
        return Rect(c.x - kPLHandleSize * 0.5, c.y - kPLHandleSize * 0.5, kPLHandleSize, kPLHandleSize);
    };
    for (std::size_t i = 0; i < 4; ++i)
        handleRects[i] = mappedSquare(Point(handleRects[i].midX(), handleRects[i].midY()));
    if (rotationAvailable()) {
        const Rect& f = fObjectRect();
        handleRects[kPLRotationHandle] = mappedSquare(Point(f.maxX() - 6.0, f.maxY()));
    }
}

int PLRotatableObject::resizeByMovingHandle(int handle, const Point& point)
{
    Point p = inverseTransformForPoint(point);
    limitationForResizingPoint(p, handle);
    return PLObject::resizeByMovingHandle(handle, p);
}
