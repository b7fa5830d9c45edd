// Composition and reading order of the clipboard item.
#include "document/clipboard/PLPasteboardContents.h"

#include "document/clipboard/PLObjectRects.h"
#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/export/PLObjectExporter.h"
#include "graph/objects/PLTextObject.h"

#include <QHash>

#include <optional>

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

// The item of a copy with pictures. The pictures of a large selection take far longer to
// make than its archive, and most pastes never ask for them, so they are drawn when a
// reader first asks, from the archived copies: what was copied, however the canvas
// changes afterwards.
class PLObjectPictureMimeData final : public QMimeData {
public:
    // Most programs here paste only PNG, so a PNG goes beside the TIFF (or alone, where
    // TIFF cannot be written).
    PLObjectPictureMimeData(const QByteArray& archive, bool tiff)
        : pictureTypes_(tiff
                ? QStringList { PLPasteboardType::kPdf, PLPasteboardType::kTiff, PLPasteboardType::kPng }
                : QStringList { PLPasteboardType::kPdf, PLPasteboardType::kPng })
    {
        setData(PLObjectsPasteboardType, archive);
    }

    QStringList formats() const override { return QStringList { PLObjectsPasteboardType } + pictureTypes_; }
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (!pictureTypes_.contains(mimeType))
            return QMimeData::retrieveData(mimeType, type);
        if (!pictures_.contains(mimeType))
            pictures_.insert(mimeType, draw(mimeType));
        return pictures_.value(mimeType);
    }

private:
    QByteArray draw(const QString& mimeType) const
    {
        // The copies are decoded once for every picture and let go when all are drawn.
        if (!copies_)
            copies_ = PLObjectsPasteboardCodec::objectsFromData(QMimeData::data(PLObjectsPasteboardType))
                          .value_or(PLObjectArray {});
        const QByteArray data = drawCopies(*copies_, mimeType);
        if (pictures_.size() + 1 == pictureTypes_.size())
            copies_.reset();
        return data;
    }

    static QByteArray drawCopies(const PLObjectArray& copies, const QString& mimeType)
    {
        if (copies.empty())
            return {};
        const platform::Rect r = PLObjectRects::rectForSelectedObjectsWithMargin(copies, true);
        if (mimeType == PLPasteboardType::kPdf)
            return PLObjectExporter::pdfData(copies, r, PLObjectExporter::Background::None);
        if (mimeType == PLPasteboardType::kTiff)
            return PLObjectExporter::tiffData(copies, r);
        return PLObjectExporter::pngData(copies, r);
    }

    QStringList pictureTypes_;
    mutable QHash<QString, QByteArray> pictures_;
    mutable std::optional<PLObjectArray> copies_;
};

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
    const QByteArray archive = PLObjectsPasteboardCodec::archivedData(selection);
    if (selection.size() == 1 && selection.front()->fSign() == PLSign::kText) {
        written.data = std::make_unique<QMimeData>();
        written.data->setData(PLObjectsPasteboardType, archive);
        if (const auto* text = dynamic_cast<const PLTextObject*>(selection.front().get()))
            written.data->setText(text->fTextStorage().string());
        return written;
    }
    written.tiffUnavailable = !PLObjectExporter::canWriteTiff();
    written.data = std::make_unique<PLObjectPictureMimeData>(archive, !written.tiffUnavailable);
    return written;
}
