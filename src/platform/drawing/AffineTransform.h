// A 2-D affine transform over QTransform with the operations the canvas uses: each
// translate, scale or rotate acts before the transform built so far, as a change of the
// coordinate system does.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QMetaType>
#include <QTransform>

namespace platform {

class BezierPath;

class AffineTransform {
public:
    AffineTransform() = default;
    explicit AffineTransform(const QTransform& t)
        : t_(t)
    {
    }
    // Matrix entries in the order m11, m12, m21, m22, dx, dy.
    AffineTransform(double m11, double m12, double m21, double m22, double dx, double dy)
        : t_(m11, m12, m21, m22, dx, dy)
    {
    }

    const QTransform& toQTransform() const { return t_; }
    double m11() const { return t_.m11(); }
    double m12() const { return t_.m12(); }
    double m21() const { return t_.m21(); }
    double m22() const { return t_.m22(); }
    double dx() const { return t_.dx(); }
    double dy() const { return t_.dy(); }
    bool isIdentity() const { return t_.isIdentity(); }

    void translate(double dx, double dy) { t_.translate(dx, dy); }
    void scale(double sx, double sy) { t_.scale(sx, sy); }
    // A positive angle turns from +x towards +y (counter-clockwise when y grows upward,
    // clockwise on screen).
    void rotateByDegrees(double degrees) { t_.rotate(degrees); }
    // `other` applied after this transform.
    void appendTransform(const AffineTransform& other) { t_ = t_ * other.t_; }
    // `other` applied before this transform.
    void prependTransform(const AffineTransform& other) { t_ = other.t_ * t_; }
    // Replaces the transform by its inverse; a singular transform stays as it is and the
    // call answers false.
    bool invert();
    AffineTransform inverted(bool* invertible = nullptr) const;

    Point transformPoint(Point p) const;
    // The linear part only: a size is a difference of points, so translation drops out.
    Size transformSize(Size s) const;
    // The bounding box of the four mapped corners.
    Rect transformRect(const Rect& r) const;
    BezierPath transformPath(const BezierPath& path) const;

    friend bool operator==(const AffineTransform& a, const AffineTransform& b) { return a.t_ == b.t_; }

private:
    QTransform t_;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::AffineTransform)
