// Archiving of the canvas drawing settings, with the clamping of values read from files.
#include "document/PLCanvasSettings.h"

#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kIsDirectKey = QStringLiteral("sIsDirect");
const QString kKindOfToolKey = QStringLiteral("sKindOfTool");
const QString kCurrentColorKey = QStringLiteral("sCurrentColor");
const QString kCurrentFontKey = QStringLiteral("sCurrentFont");
const QString kLineWidthKey = QStringLiteral("sLineWidth");
const QString kArrowOnLineKey = QStringLiteral("sArrowOnLine");
const QString kArrowTypeKey = QStringLiteral("sArrowType");
const QString kBackGroundColorKey = QStringLiteral("sBackGroundColor");
const QString kLineTypeKey = QStringLiteral("sLineType");
const QString kRoundRectKey = QStringLiteral("sRoundRect");
} // namespace

PLCanvasSettings PLCanvasSettings::newCanvas()
{
    PLCanvasSettings settings;
    const PLFontSpec fontSpec = gPrefs ? gPrefs->prefsFontForKey(PLDefaultFontKey) : PLFontSpec::userFont(11.0);
    settings.fCurrentFont = platform::Font(fontSpec.name, fontSpec.size);
    return settings;
}

void PLCanvasSettings::encodeInstancesWithArchiver(platform::KeyedArchiver& coder) const
{
    coder.encodeBool(fIsDirect, kIsDirectKey);
    coder.encodeInteger(fKindOfTool, kKindOfToolKey);
    platform::encodeColor(coder, fCurrentColor, kCurrentColorKey);
    platform::encodeFont(coder, fCurrentFont, kCurrentFontKey);
    coder.encodeDouble(fLineWidth, kLineWidthKey);
    coder.encodeInteger(fArrowOnLine, kArrowOnLineKey);
    coder.encodeInteger(fArrowType, kArrowTypeKey);
    platform::encodeColor(coder, fBackGroundColor, kBackGroundColorKey);
    coder.encodeInteger(fLineType, kLineTypeKey);
    coder.encodeInteger(fRoundRect, kRoundRectKey);
}

void PLCanvasSettings::decodeInstancesWithUnarchiver(const platform::KeyedUnarchiver& coder)
{
    fIsDirect = coder.decodeBoolForKey(kIsDirectKey);
    fKindOfTool = std::clamp<qint64>(coder.decodeIntegerForKey(kKindOfToolKey), 0, kMaxTool);
    if (auto color = platform::decodeColorForKey(coder, kCurrentColorKey))
        fCurrentColor = color;
    if (auto font = platform::decodeFontForKey(coder, kCurrentFontKey))
        fCurrentFont = font;
    const double width = coder.decodeDoubleForKey(kLineWidthKey);
    if (std::isfinite(width) && width >= 0.0 && width <= kMaxLineWidth)
        fLineWidth = width;
    fArrowOnLine = coder.decodeIntegerForKey(kArrowOnLineKey);
    fArrowType = coder.decodeIntegerForKey(kArrowTypeKey);
    if (auto color = platform::decodeColorForKey(coder, kBackGroundColorKey))
        fBackGroundColor = color;
    if (coder.containsValueForKey(kLineTypeKey)) {
        fLineType = coder.decodeIntegerForKey(kLineTypeKey);
        fRoundRect = std::clamp<qint64>(coder.decodeIntegerForKey(kRoundRectKey), 0, kMaxRoundRect);
    }
}
