// The base of the canvas objects that turn in whole degrees (graph, text, exponent part,
// figure): the angle, the turning transform about the object's pivot and its effect on
// handles, hit tests, moving and resizing.
#pragma once

#include "graph/objects/PLObject.h"

class PLRotatableObject : public PLObject {
public:
    PLRotatableObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame);
    // Reads the base keys, then the three turning keys when "sDirection" is present;
    // without it the object is not turned.
    explicit PLRotatableObject(platform::KeyedUnarchiver& coder);

    QString className() const override;
    // The base keys, then "sDirection", "sAngleByDeg" and "sXform".
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    // 0 not turned, 1 turned by a non-zero multiple of 90 degrees, -1 any other angle.
    qint64 fDirection() const { return fDirection_; }
    void setFDirection(qint64 direction) { fDirection_ = direction; }
    qint64 fAngleByDeg() const { return fAngleByDeg_; }
    void setFAngleByDeg(qint64 degrees) { fAngleByDeg_ = degrees; }
    // Maps a point of the unturned frame to the canvas.
    const platform::AffineTransform& fXform() const { return fXform_; }
    void setFXform(const platform::AffineTransform& xform) { fXform_ = xform; }
    bool isRotated() const { return fDirection_ != 0; }

    // Turns the object to `degrees` about its pivot; a positive angle turns it
    // counter-clockwise on the flipped canvas.
    void changeAngle(qint64 degrees) override;
    void clearAngle();
    // The next multiple of 90 degrees from the present angle, to the left or to the right.
    qint64 nextJust90AngleIsRotateLeft(bool rotateLeft) const;
    // The pivot is `point` moved down by `vOffset`: by default the bottom-left corner.
    virtual void rotatingOffsetPoint(platform::Point& point, double& vOffset) const;
    platform::Rect useXFormWithRect(const platform::Rect& rect) const;
    platform::Point inverseTransformForPoint(const platform::Point& point) const;
    // The outline of the unturned frame.
    virtual platform::BezierPath createPathOfNormPosition() const;

    // The rectangle inside which the children of this object keep their relative place:
    // a graph answers its plot rectangle, any other object its frame.
    virtual platform::Rect graphContentRect() const;

    void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc) override;
    platform::Rect dispObjectRect() const override;
    bool hitRealObject(const platform::Point& point) const override;
    void moveBy(const platform::Point& offset) override;
    void keepPaceWithMotherObject(
        const PLRotatableObject& mother, const platform::Rect& prevGraphRect) override;
    bool rotationAvailable() const override;
    bool resizeAvailableInCaseOfHitHandle(int handle) const override;
    void calcHandleRects(PLHandleRects& handleRects) const override;
    int resizeByMovingHandle(int handle, const platform::Point& point) override;

    static constexpr const char* kDirectionKey = "sDirection";
    static constexpr const char* kAngleByDegKey = "sAngleByDeg";
    static constexpr const char* kXformKey = "sXform";

private:
    qint64 fDirection_ = 0;
    qint64 fAngleByDeg_ = 0;
    platform::AffineTransform fXform_;
};
