// Reading of a document file for the preview (the version test, the object array, the
// drawing area and the conversions of older objects) and the drawing of its objects.
#include "preview/plugin/PLDocument_QL.h"

#include "platform/archive/DrawingArchive.h"
#include "platform/drawing/Image.h"
#include "platform/runtime/RegularFile.h"
#include "graph/objects/PLCanvasDecoders.h"
#include "graph/graph/PLGraphDefaults.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLObjectConversion.h"
#include "graph/offscreen/PLRenderingView.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <mutex>

namespace {

// What all pictures of one document may take once decoded, and one picture alone: a
// small file of highly compressed pictures must not become gigabytes of pixels.
constexpr qint64 kPictureBudgetBytes = qint64(96) * 1024 * 1024;
constexpr int kPictureAllocationLimitMB = 64;

bool isUsableSide(double side)
{
    return std::isfinite(side) && side > 0.0;
}

} // namespace

PLDocument_QL::PLDocument_QL() = default;
PLDocument_QL::~PLDocument_QL() = default;

void PLDocument_QL::preparePreviewDecoding()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerCanvasObjectDecoders();
        PLGraphObject::registerDecoder(PLGraphDefaults::preview());
        QImageReader::setAllocationLimit(kPictureAllocationLimitMB);
        platform::Image::setPixelBudget(kPictureBudgetBytes);
    });
}

int PLDocument_QL::readFromURL(const QString& path, const QString& typeName)
{
    QByteArray data;
    if (!platform::readRegularFile(path, kMaxPreviewFileBytes, data))
        return platform::code::FileReadUnknown;
    return readFromData(data, typeName);
}

int PLDocument_QL::readFromData(const QByteArray& data, const QString& typeName)
{
    Q_UNUSED(typeName);
    if (data.isEmpty())
        return platform::code::FileReadUnknown;
    preparePreviewDecoding();
    fUnarchiveFromFile_ = std::make_unique<platform::KeyedUnarchiver>(data);
    const bool accepted = setInstancesFromKeyedArchive();
    fUnarchiveFromFile_.reset();
    if (!accepted) {
        fObjectArray_.clear();
        fDrawArea_ = platform::Size();
        return platform::code::FileReadUnknown;
    }
    return platform::code::Success;
}

int PLDocument_QL::dataOfType(const QString& typeName, QByteArray& data)
{
    Q_UNUSED(typeName);
    data.clear();
    return platform::code::FileWriteUnknown;
}

bool PLDocument_QL::setInstancesFromKeyedArchive()
{
    if (!fUnarchiveFromFile_)
        return false;
    platform::KeyedUnarchiver& coder = *fUnarchiveFromFile_;
    if (!coder.isValid())
        return false;
    fVersion_ = coder.decodeIntegerForKey(kVersionKey);
    if (fVersion_ >= kFirstRefusedVersion)
        return false;
    if (coder.decodeValueForKey(kObjectArrayKey).type() != QCborValue::Array)
        return false;
    // A drawing area that is missing or not a positive finite size cannot be drawn; one
    // beyond the largest canvas is drawn at that size, as the application opens it.
    const platform::Size area = platform::decodeSizeForKey(coder, kDrawAreaKey);
    if (!isUsableSide(area.width) || !isUsableSide(area.height))
        return false;
    fDrawArea_
        = platform::Size(std::min(area.width, kMaxDrawAreaSide), std::min(area.height, kMaxDrawAreaSide));
    PLObjectArray objects;
    for (const platform::CodablePtr& object : coder.decodeObjectsForKey(kObjectArrayKey)) {
        auto canvasObject = std::dynamic_pointer_cast<PLObject>(object);
        if (!canvasObject)
            return false;
        objects.push_back(std::move(canvasObject));
    }
    if (coder.hasDecodingFailures())
        return false;
    fObjectArray_ = std::move(objects);
    // Every object conversion the application makes, so that an old document looks here
    // as it does when opened; the sources are not read, so theirs are left out.
    if (fVersion_ < 0)
        fVersion_ = 0;
    fVersion_ = convertObjectsOfDocument(fVersion_, fObjectArray_, *this, {});
    return true;
}

void PLDocument_QL::drawDocumentInContext(QPainter& context) const
{
    const platform::Rect page(0, 0, fDrawArea_.width, fDrawArea_.height);
    PLRenderingView view(page, 1.0, platform::Point(0, 0), fObjectArray_);
    context.save();
    context.fillRect(page.toQRectF(), Qt::white);
    view.drawInPainter(context);
    context.restore();
}
