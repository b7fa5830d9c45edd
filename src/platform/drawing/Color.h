// A colour as the drawing code and the archives see it: components as doubles in one of
// the RGB or grey spaces, kept exactly (QColor would round them to 16 bits).
#pragma once

#include <QColor>
#include <QMetaType>

namespace platform {

class Color {
public:
    // The colour space a colour was made in; archived so that a grey stays a grey.
    enum class Space { CalibratedRGB = 0, DeviceRGB = 1, CalibratedWhite = 2, DeviceWhite = 3 };

    // Opaque black.
    Color() = default;

    static Color calibratedRGB(double red, double green, double blue, double alpha = 1.0);
    static Color deviceRGB(double red, double green, double blue, double alpha = 1.0);
    static Color calibratedWhite(double white, double alpha = 1.0);
    static Color deviceWhite(double white, double alpha = 1.0);
    static Color fromQColor(const QColor& c);

    static Color blackColor() { return calibratedWhite(0.0); }
    static Color whiteColor() { return calibratedWhite(1.0); }
    static Color clearColor() { return calibratedWhite(0.0, 0.0); }
    static Color darkGrayColor() { return calibratedWhite(1.0 / 3.0); }
    static Color grayColor() { return calibratedWhite(0.5); }
    static Color lightGrayColor() { return calibratedWhite(2.0 / 3.0); }
    static Color orangeColor() { return calibratedRGB(1.0, 0.5, 0.0); }
    // Selection handles.
    static Color knobColor() { return calibratedRGB(0.1, 0.35, 0.85); }

    Space space() const { return space_; }
    bool isGrey() const { return space_ == Space::CalibratedWhite || space_ == Space::DeviceWhite; }
    // RGB components (a grey answers its white level for each).
    double redComponent() const { return r_; }
    double greenComponent() const { return g_; }
    double blueComponent() const { return b_; }
    double alphaComponent() const { return a_; }
    // The white level: the grey itself, or the mean of the RGB components.
    double whiteComponent() const;

    Color withAlpha(double alpha) const;
    QColor toQColor() const;

    friend bool operator==(const Color&, const Color&) = default;

private:
    Color(Space s, double r, double g, double b, double a);

    Space space_ = Space::CalibratedWhite;
    double r_ = 0.0;
    double g_ = 0.0;
    double b_ = 0.0;
    double a_ = 1.0;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Color)
