// Composition and reading order of the clipboard item.
#include "PLPasteboardContents.h"

#include "PLObjectExporter.h"
#include "PLObjectRects.h"
#include "PLObjectsPasteboardCodec.h"
#include "PLPasteboardTypes.h"
#include "PLTextObject.h"

namespace {

bool hasPlainText(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        if (format == PLPasteboardType::kPlainText || format.startsWith(PLPasteboardType::kPlainText + u';'))
            return true;
    }
    return false;
}

bool hasOtherPicture(const QMimeData& data)
{
    if (data.hasImage())
        return true;
    for (const QString& format : data.formats()) {
        if (format.startsWith(QLatin1String("image/")))
            return true;
    }
    return false;
}

} // namespace

PLPasteboardContents::Flavour PLPasteboardContents::readableFlavour(const QMimeData* data)
{
    if (!data)
        return Flavour::None;
    if (data->hasFormat(PLObjectsPasteboardType))
        return Flavour::Objects;
    if (data->hasFormat(PLPasteboardType::kPdf))
        return Flavour::Pdf;
    if (data->hasFormat(PLPasteboardType::kTiff))
        return Flavour::Tiff;
    if (hasPlainText(*data))
        return Flavour::PlainText;
    if (hasOtherPicture(*data))
        return Flavour::Image;
    return Flavour::None;
}

bool PLPasteboardContents::offersDropType(const QMimeData* data)
{
    return data
        && (data->hasFormat(PLObjectsPasteboardType) || data->hasFormat(PLPasteboardType::kPdf)
            || data->hasFormat(PLPasteboardType::kTiff) || hasPlainText(*data));
}

PLPasteboardContents::Written PLPasteboardContents::dataForObjects(const PLObjectArray& selection)
{
    Written written;
    if (selection.empty())
        return written;
    written.data = std::make_unique<QMimeData>();
    QMimeData& data = *written.data;
    data.setData(PLObjectsPasteboardType, PLObjectsPasteboardCodec::archivedData(selection));
    if (selection.size() == 1 && selection.front()->fSign() == PLSign::kText) {
        if (const auto* text = dynamic_cast<const PLTextObject*>(selection.front().get()))
            data.setText(text->fTextStorage().string());
        return written;
    }
    const platform::Rect r = PLObjectRects::rectForSelectedObjectsWithMargin(selection, true);
    data.setData(
        PLPasteboardType::kPdf, PLObjectExporter::pdfData(selection, r, PLObjectExporter::Background::None));
    const QByteArray tiff = PLObjectExporter::tiffData(selection, r);
    if (!tiff.isEmpty()) {
        data.setData(PLPasteboardType::kTiff, tiff);
    } else {
        written.tiffUnavailable = true;
        data.setData(PLPasteboardType::kPng, PLObjectExporter::pngData(selection, r));
    }
    return written;
}
