// A font as the preferences keep it: a family name and a size in points, stored as a
// small CBOR map {"name", "size"} so that preference files never hold a toolkit object.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <optional>

struct PLFontSpec {
    QString name;
    double size = 0.0;

    // The encoded form stored under the font-valued preference keys.
    QByteArray toData() const;
    // Decodes data written by toData(); damaged or foreign data, an empty name and a
    // size that is not a positive finite number of at most 1000 points answer nothing.
    static std::optional<PLFontSpec> fromData(const QByteArray& data);

    // The user's general and fixed-pitch fonts at the given size (generic family names
    // when no GUI application is running).
    static PLFontSpec userFont(double size);
    static PLFontSpec userFixedPitchFont(double size);

    // The toolkit font of this family and size; a size that is not positive takes
    // `fallbackSize`.
    QFont toQFont(double fallbackSize = 11.0) const;

    bool operator==(const PLFontSpec&) const = default;
};
