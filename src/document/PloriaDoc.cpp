// The document's record accessors, its archive writer and its checked reader with the
// version test and the conversion of older formats.
#include "document/PloriaDoc.h"

#include "document/panels/PLDrawAreaLimits.h"

#include "document/PLDocumentView.h"
#include "document/import/PLTallyrunArchive.h"
#include "graph/graph/PLGraphDefaults.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLCanvasDecoders.h"
#include "graph/objects/PLObjectConversion.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/runtime/ErrorCodes.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLAlerts.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

struct PloriaDoc::DecodedArchive {
    std::unique_ptr<platform::KeyedUnarchiver> coder; // still read for the canvas settings
    std::optional<platform::Rect> windowFrame;
    qint64 version = 0;
    PLObjectArray objects;
    QVariantMap record;
    platform::Size drawArea;
};

namespace {

// Every class a document archive holds, registered once before the first read.
void registerDocumentDecoders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        platform::registerDrawingValueCodecs();
        registerCanvasObjectDecoders();
        PLGraphObject::registerDecoder(PLGraphDefaults::application());
        PLDataSource::registerArchiveDecoder();
        PLExpSource::registerArchiveDecoder();
    });
}

int prefsInt(const QString& key, int fallback)
{
    return gPrefs ? gPrefs->prefsIntForKey(key) : fallback;
}

platform::Size preferenceDrawArea()
{
    return platform::Size(prefsInt(PLDrawAreaWidthKey, 574), prefsInt(PLDrawAreaHeightKey, 542));
}

// A drawing area from a file: a side that is not a positive finite number takes the
// preferences' size, and every side lies within the bounds the size sheet allows.
platform::Size sanitizedDrawArea(platform::Size size)
{
    const platform::Size fallback = preferenceDrawArea();
    auto side = [](double value, double preset, double minimum) {
        if (!std::isfinite(value) || value <= 0.0)
            value = preset;
        return PLDrawAreaLimits::clampedSide(value, minimum).value_or(minimum);
    };
    return platform::Size(side(size.width, fallback.width, PLDrawAreaLimits::kMinWidth),
        side(size.height, fallback.height, PLDrawAreaLimits::kMinHeight));
}

std::optional<qint64> integerOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
            return 0;
        return qint64(d);
    }
    case QMetaType::QString: {
        // Leading white space, an optional sign, then the digits up to the first other
        // character, as a decimal text is read.
        const QString text = value.toString();
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        bool negative = false;
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
            negative = text.at(i++) == u'-';
        qint64 result = 0;
        for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
            if (result > (std::numeric_limits<qint64>::max() - 9) / 10)
                return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            result = result * 10 + (text.at(i).unicode() - u'0');
        }
        return negative ? -result : result;
    }
    default:
        return std::nullopt;
    }
}

// A numeric record entry that chooses a branch is clamped to its range; texts stay.
void clampRecordInteger(QVariantMap& record, const QString& key, qint64 low, qint64 high)
{
    const auto it = record.find(key);
    if (it == record.end() || it->typeId() == QMetaType::QString)
        return;
    const qint64 value = integerOf(*it).value_or(low);
    *it = QVariant::fromValue(std::clamp(value, low, high));
}

// The record as the worksheet and graph building may rely on it: four source slotList,
// each holding a source, and the slot, scale and graph-size indexes in range.
void sanitizeRecord(QVariantMap& record)
{
    const QVariantList stored = record.value(PloriaDoc::kSourceArrayKey).toList();
    QVariantList slotList;
    for (int i = 0; i < PloriaDoc::kSourceSlotCount; ++i) {
        platform::CodablePtr source;
        if (i < stored.size() && stored.at(i).canConvert<platform::CodablePtr>()) {
            source = stored.at(i).value<platform::CodablePtr>();
            if (!PloriaDoc::isSourceOfSlot(source, i))
                source.reset();
        }
        if (!source)
            source = PloriaDoc::newSourceOfSlot(i);
        slotList.append(QVariant::fromValue(source));
    }
    record.insert(PloriaDoc::kSourceArrayKey, slotList);
    clampRecordInteger(record, PloriaDoc::kCurrentSourceKey, 0, PloriaDoc::kSourceSlotCount - 1);
    clampRecordInteger(record, PloriaDoc::kGraphSizeKey, 0, PloriaDoc::kMaxGraphSize);
    for (const QString& key : { PloriaDoc::kScaleXKey, PloriaDoc::kScaleYKey, PloriaDoc::kScaleY2Key })
        clampRecordInteger(record, key, 0, 1);
}

// Decodes an own archive whole; anything damaged answers null, so a failed read leaves
// the document as it was.
std::unique_ptr<PloriaDoc::DecodedArchive> decodeOwnArchive(const QByteArray& data)
{
    registerDocumentDecoders();
    auto decoded = std::make_unique<PloriaDoc::DecodedArchive>();
    decoded->coder = std::make_unique<platform::KeyedUnarchiver>(data);
    platform::KeyedUnarchiver& coder = *decoded->coder;
    if (!coder.isValid() || !coder.containsValueForKey(PloriaDoc::kObjectArrayKey)
        || !coder.containsValueForKey(PloriaDoc::kWorkSheetParamRecDicKey))
        return nullptr;
    if (coder.containsValueForKey(PloriaDoc::kWindowFrameKey))
        decoded->windowFrame = platform::decodeRectForKey(coder, PloriaDoc::kWindowFrameKey);
    decoded->version = std::max<qint64>(0, coder.decodeIntegerForKey(PloriaDoc::kVersionKey));
    if (coder.decodeValueForKey(PloriaDoc::kObjectArrayKey).type() != QCborValue::Array
        || coder.decodeValueForKey(PloriaDoc::kWorkSheetParamRecDicKey).type() != QCborValue::Map)
        return nullptr;
    for (const platform::CodablePtr& object : coder.decodeObjectsForKey(PloriaDoc::kObjectArrayKey)) {
        auto canvasObject = std::dynamic_pointer_cast<PLObject>(object);
        if (!canvasObject)
            return nullptr;
        decoded->objects.push_back(std::move(canvasObject));
    }
    decoded->record = coder.decodeDictionaryForKey(PloriaDoc::kWorkSheetParamRecDicKey);
    if (coder.hasDecodingFailures())
        return nullptr;
    sanitizeRecord(decoded->record);
    decoded->drawArea = sanitizedDrawArea(platform::decodeSizeForKey(coder, PloriaDoc::kDrawAreaKey));
    return decoded;
}

} // namespace

qint64 PloriaDoc::kindOfDocForType(const QString& typeName)
{
    if (typeName == QLatin1String("Tallyrun Document 2") || typeName == TRDocumentTypeIdentifier)
        return 1;
    if (typeName == QLatin1String("Tallyrun Document"))
        return 2;
    return 0;
}

bool PloriaDoc::isOlderOwnTypeName(const QString& typeName)
{
    static const QStringList names { QStringLiteral("PLDocumentType"), QStringLiteral("PLDocumentTypePart2"),
        QStringLiteral("PLDocumentTypePart3"), QStringLiteral("PLDocumentTypePart4") };
    return names.contains(typeName);
}

bool PloriaDoc::isSourceOfSlot(const platform::CodablePtr& source, int slot)
{
    const bool expression = std::dynamic_pointer_cast<PLExpSource>(source) != nullptr;
    return std::dynamic_pointer_cast<PLDataSource>(source) && expression == (slot == kExpressionSlot);
}

platform::CodablePtr PloriaDoc::newSourceOfSlot(int slot)
{
    if (slot == kExpressionSlot)
        return std::make_shared<PLExpSource>();
    return std::make_shared<PLDataSource>();
}

PloriaDoc::PloriaDoc()
    : fVersion_(kPLCurrentDocumentVersion)
    , drawArea_(preferenceDrawArea())
    , canvasSettings_(PLCanvasSettings::newCanvas())
{
    presetParamRec();
}

PloriaDoc::~PloriaDoc()
{
    // The window and its canvas refer to the document until they are gone.
    setWindowController(nullptr);
}

void PloriaDoc::presetParamRec()
{
    QVariantMap record;
    record.insert(kCurrentSourceKey, QVariant::fromValue(qint64(0)));
    QVariantList slotList;
    for (int i = 0; i < kSourceSlotCount; ++i)
        slotList.append(QVariant::fromValue(newSourceOfSlot(i)));
    record.insert(kSourceArrayKey, slotList);
    for (const QString& key : { kScaleXKey, kScaleYKey, kScaleY2Key })
        record.insert(key, QVariant::fromValue(qint64(1)));
    record.insert(kGraphSizeKey, QVariant::fromValue(qint64(prefsInt(PLTypeOfGraphSizeKey, 1))));
    fWorkSheetParamRecDic_ = std::move(record);
}

void PloriaDoc::setParamRecStr(const QVariant& value, const QString& key)
{
    fWorkSheetParamRecDic_.insert(key, value);
}

QString PloriaDoc::paramRecStrKey(const QString& key) const
{
    const QVariant value = fWorkSheetParamRecDic_.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("");
}

void PloriaDoc::setParamRecInt(qint64 value, const QString& key)
{
    fWorkSheetParamRecDic_.insert(key, QVariant::fromValue(value));
}

qint64 PloriaDoc::paramRecIntKey(const QString& key) const
{
    return integerOf(fWorkSheetParamRecDic_.value(key)).value_or(0);
}

void PloriaDoc::setSourceArray(const PLDocSourceArray& sources)
{
    QVariantList slotList;
    for (const auto& source : sources)
        slotList.append(QVariant::fromValue(platform::CodablePtr(source)));
    fWorkSheetParamRecDic_.insert(kSourceArrayKey, slotList);
}

PLDocSourceArray PloriaDoc::sourceArray() const
{
    const QVariantList stored = fWorkSheetParamRecDic_.value(kSourceArrayKey).toList();
    PLDocSourceArray sources(kSourceSlotCount);
    for (int i = 0; i < kSourceSlotCount && i < stored.size(); ++i) {
        if (stored.at(i).canConvert<platform::CodablePtr>())
            sources[size_t(i)]
                = std::dynamic_pointer_cast<PLDataSource>(stored.at(i).value<platform::CodablePtr>());
    }
    return sources;
}

qint64 PloriaDoc::countRealObjects() const
{
    return std::count_if(fObjectArray_.begin(), fObjectArray_.end(),
        [](const auto& object) { return object && object->fSelectState() != PLSelectState::kHidden; });
}

void PloriaDoc::clearAllHideObjects()
{
    QSet<qint64> removedIds;
    for (qsizetype i = qsizetype(fObjectArray_.size()) - 1; i >= 0; --i) {
        const auto& object = fObjectArray_[size_t(i)];
        if (object && object->fSelectState() != PLSelectState::kHidden)
            continue;
        if (object)
            removedIds.insert(object->fObjectId());
        fObjectArray_.erase(fObjectArray_.begin() + i);
    }
    if (removedIds.isEmpty())
        return;
    QSet<qint64> remainingIds;
    for (const auto& object : fObjectArray_)
        remainingIds.insert(object->fObjectId());
    for (const auto& object : fObjectArray_) {
        const qint64 mother = object->fMotherObjectId();
        if (mother != -1 && removedIds.contains(mother) && !remainingIds.contains(mother))
            object->setFMotherObjectId(-1);
    }
}

platform::Size PloriaDoc::drawArea() const
{
    return view_ ? view_->viewFrameSize() : drawArea_;
}

void PloriaDoc::setDrawArea(const platform::Size& size)
{
    drawArea_ = size;
    if (view_ && view_->viewFrameSize() != size)
        view_->setViewFrameSize(size);
}

void PloriaDoc::setGraphView(PLGraphView* graphView, PLDocumentView* view)
{
    graphView_ = graphView;
    view_ = view;
}

bool PloriaDoc::canBeReadBack(const QByteArray& data) const
{
    // The reader parses the whole archive under these limits before decoding anything;
    // a document beyond them (a graph of millions of points) must not be written.
    platform::archive::Document parsed;
    return parsed.parse(data, nullptr);
}

int PloriaDoc::dataOfType(const QString& typeName, QByteArray& data)
{
    Q_UNUSED(typeName);
    registerDocumentDecoders();
    if (view_)
        view_->documentWillWrite();
    // Hidden objects exist only for undo, and saving ends the undo history.
    undoManager().removeAllActions();
    clearAllHideObjects();
    if (view_)
        view_->setNeedsDisplay();
    if (const platform::WindowController* window = windowController())
        windowFrame_ = window->windowFrame();
    platform::KeyedArchiver coder;
    platform::encodeRect(coder, windowFrame_, kWindowFrameKey);
    coder.encodeInteger(fVersion_, kVersionKey);
    coder.encodeObjectArray(fObjectArray_, kObjectArrayKey);
    coder.encodeDictionary(fWorkSheetParamRecDic_, kWorkSheetParamRecDicKey);
    platform::encodeSize(coder, drawArea(), kDrawAreaKey);
    canvasSettings_.encodeInstancesWithArchiver(coder);
    data = coder.encodedData();
    if (data.isEmpty())
        return platform::code::FileWriteUnknown;
    fKindOfDoc_ = 0;
    return platform::code::Success;
}

int PloriaDoc::readFromURL(const QString& path, const QString& typeName)
{
    const bool olderName = isOlderOwnTypeName(typeName);
    if (olderName)
        showAlertOnReadOldVersion(true);
    const int result = Document::readFromURL(path, typeName);
    if (result == platform::code::Success && olderName) {
        // Saving then writes a current document beside the old file.
        const QFileInfo info(path);
        setFileURL(info.path() + u'/' + info.completeBaseName() + u'.' + kFileExtension);
        setFileType(PLDocumentTypeIdentifier);
    }
    return result;
}

int PloriaDoc::readFromData(const QByteArray& data, const QString& typeName)
{
    // The sibling program's archives are imported by their own reader.
    if (const qint64 kind = kindOfDocForType(typeName); kind != 0)
        return readTRData(data, kind);
    std::unique_ptr<DecodedArchive> decoded = decodeOwnArchive(data);
    if (!decoded)
        return platform::code::FileReadUnknown;
    const bool reverting = windowLoaded_ || isReverting();
    // A later format is refused on a revert too, so the open document stays as it is.
    if (decoded->version >= kFirstRefusedVersion) {
        showAlertOnReadMuchLaterVersion();
        return platform::code::FileReadUnknown;
    }
    if (!reverting && decoded->version >= 5 && decoded->version < kPLCurrentDocumentVersion)
        showAlertOnReadOldVersion(true);
    fUnarchiveFromFile_ = std::move(decoded);
    fKindOfDoc_ = 0;
    if (reverting) {
        // The undo history refers to the objects being replaced.
        undoManager().removeAllActions();
        setInstancesFromKeyedArchive();
        platform::NotificationCenter::defaultCenter().postNotification(PLRevertDocumentNotification, this);
    }
    return platform::code::Success;
}

void PloriaDoc::windowControllerDidLoadNib()
{
    windowLoaded_ = true;
    if (view_)
        view_->setViewFrameSize(drawArea_);
    if (hasPendingArchive()) {
        setInstancesFromKeyedArchive();
        setInstancesFromTRArchive();
        // A large page is drawn now, under the opening's progress, not in the window's
        // first paint, where nothing can turn the event loop; a cancel ends the opening.
        if (view_ && !view_->prepareFirstPaint())
            return;
        if (platform::WindowController* window = windowController())
            window->showWindow();
    }
}

bool PloriaDoc::canCloseDocument()
{
    if (view_)
        view_->documentWillWrite();
    return true;
}

void PloriaDoc::setInstancesFromKeyedArchive()
{
    if (!fUnarchiveFromFile_)
        return;
    const std::unique_ptr<DecodedArchive> archive = std::move(fUnarchiveFromFile_);
    if (archive->windowFrame) {
        windowFrame_ = *archive->windowFrame;
        if (platform::WindowController* window = windowController())
            window->setWindowFrame(windowFrame_);
    }
    fVersion_ = archive->version;
    fObjectArray_ = std::move(archive->objects);
    fWorkSheetParamRecDic_ = std::move(archive->record);
    drawArea_ = archive->drawArea;
    if (view_)
        view_->setViewFrameSize(drawArea_);
    canvasSettings_.decodeInstancesWithUnarchiver(*archive->coder);
    if (fVersion_ < kPLCurrentDocumentVersion) {
        fVersion_ = convertObjectsOfDocument(fVersion_, fObjectArray_, *this, [this] {
            for (const auto& source : sourceArray()) {
                if (source)
                    source->convertDataSourcesToV1_7ones();
            }
        });
        updateChangeCount(platform::ChangeKind::Done);
    }
    if (view_)
        view_->documentDidApplyArchive();
}
