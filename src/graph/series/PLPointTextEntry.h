// The text entry of one per-point text of a series: the text with its font and colour,
// where it stands and how it was laid out. The archive keeps it as a dictionary with the
// "sSCT..." keys, so older and newer documents read each other's entries.
#pragma once

#include "platform/drawing/AttributedString.h"

#include <QString>
#include <QVariantMap>

#include <optional>

struct PLPointTextEntry {
    double positionX = 0.0; // left end of the text: px - width / 2
    double positionY = 0.0; // baseline: py + ascent / 2
    platform::AttributedString labelAttString;
    double labelAscent = 0.0;
    double labelStrWidth = 0.0;
    // Filled by the label layout; absent until it has run.
    std::optional<double> labelSizeWidth;
    std::optional<double> labelSizeHeight;
    std::optional<double> labelXOffset;
    std::optional<double> labelYOffset;

    friend bool operator==(const PLPointTextEntry&, const PLPointTextEntry&) = default;

    static inline const QString kPositionXKey = QStringLiteral("sSCTPosition_x");
    static inline const QString kPositionYKey = QStringLiteral("sSCTPosition_y");
    static inline const QString kLabelAttStringKey = QStringLiteral("sSCTLabelAttString");
    static inline const QString kLabelAscentKey = QStringLiteral("sSCTLabelAscent");
    static inline const QString kLabelStrWidthKey = QStringLiteral("sSCTLabelStrWidth");
    static inline const QString kLabelSizeWidthKey = QStringLiteral("sSCTLabelSize_width");
    static inline const QString kLabelSizeHeightKey = QStringLiteral("sSCTLabelSize_height");
    static inline const QString kLabelXOffsetKey = QStringLiteral("sSCTLabelXOffset");
    static inline const QString kLabelYOffsetKey = QStringLiteral("sSCTLabelYOffset");
};
