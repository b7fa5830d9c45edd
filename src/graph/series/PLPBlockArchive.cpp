// The keyed archive of a series and of a graph's series list. A decoded archive is
// outside input: counts are checked against the arrays they count, entries of the wrong
// kind are dropped, and the "sNextPBlock" chain is walked without recursion and stops
// where it would come back on itself.
#include "graph/series/PLPBlock.h"

#include "graph/render/PLDrawingTextBuffer.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QSet>

namespace {

const QString kNextPBlockKey = QStringLiteral("sNextPBlock");
const QString kFileNoKey = QStringLiteral("sFileNo");
const QString kFilePathKey = QStringLiteral("sFilePath");
const QString kIdentificationKey = QStringLiteral("sIdentification");
const QString kRevisedCountKey = QStringLiteral("sRevisedCount");
const QString kCurveNoKey = QStringLiteral("sCurveNo");
const QString kCurveNameKey = QStringLiteral("sCurveName");
const QString kSubsidiaryNoKey = QStringLiteral("sSubsidiaryNo");
const QString kFlgKey = QStringLiteral("sFlg");
const QString kIsAscendingOrderXKey = QStringLiteral("sIsAscendingOrderX");
// Spelled with "f", unlike its neighbours; the spelling is part of the format.
const QString kPlaneAppearanceKey = QStringLiteral("fPlaneAppearance");
const QString kSymbolKey = QStringLiteral("sSymbol");
const QString kLineKey = QStringLiteral("sLine");
const QString kSymbolSizeKey = QStringLiteral("sSymbolSize");
const QString kNSampleKey = QStringLiteral("sNSample");
const QString kColorSymbolKey = QStringLiteral("sColorSymbol");
const QString kColorLineKey = QStringLiteral("sColorLine");
const QString kKindRegressKey = QStringLiteral("sKindRegress");
const QString kIsDrawRegressKey = QStringLiteral("sIsDrawRegress");
const QString kRegCoeffArrayKey = QStringLiteral("sRegCoeffArray");
const QString kYScaleTypeKey = QStringLiteral("sYScaleType");
const QString kXyDataArrayKey = QStringLiteral("sXyDataArray");
const QString kDistinctionKey = QStringLiteral("sDistinction");
const QString kPTextArrayKey = QStringLiteral("sPTextArray");
const QString kErrorBarsTypeKey = QStringLiteral("sErrorBarsType");
const QString kColorErrorBarsKey = QStringLiteral("sColorErrorBars");
// The pairs of `fEBarsDataArray`; the shorter name is part of the format.
const QString kEBarsArrayKey = QStringLiteral("sEBarsArray");
const QString kSymbolArrayKey = QStringLiteral("sSymbolArray");
const QString kLinePathKey = QStringLiteral("sLinePath");
const QString kEBarsPathArrayKey = QStringLiteral("sEBarsPathArray");
// The compact forms of the per-point data, written in place of the three arrays above
// them; a document without them is read from the arrays.
const QString kXyDataKey = QStringLiteral("sXyData");
const QString kSymbolPathsKey = QStringLiteral("sSymbolPaths");
const QString kEBarsPathsKey = QStringLiteral("sEBarsPaths");

// The series of a list from last to first, written beside the chain: each series' successor
// is then archived, and decoded, before the series itself, so neither direction nests.
// Readers that follow only the chain ignore it.
QString decodeOrderKeyFor(const QString& chainKey)
{
    return chainKey + QStringLiteral("DecodeOrder");
}

QVariantList numberList(const QVector<double>& numbers)
{
    QVariantList list;
    list.reserve(numbers.size());
    for (double d : numbers)
        list.append(QVariant(d));
    return list;
}

// Numbers of an archived flat array; an entry that is not a number stops the array there,
// so no point is made of mismatched halves.
QVector<double> numbersOf(const QVariantList& list)
{
    QVector<double> numbers;
    numbers.reserve(list.size());
    for (const QVariant& value : list) {
        const int id = value.metaType().id();
        if (id != QMetaType::Double && id != QMetaType::LongLong && id != QMetaType::Int)
            break;
        numbers.append(value.toDouble());
    }
    return numbers;
}

QVariant pathVariant(const platform::BezierPath& path)
{
    return QVariant::fromValue(path);
}

QVariantMap entryDictionary(const PLPointTextEntry& entry)
{
    QVariantMap map;
    map.insert(PLPointTextEntry::kPositionXKey, entry.positionX);
    map.insert(PLPointTextEntry::kPositionYKey, entry.positionY);
    map.insert(PLPointTextEntry::kLabelAttStringKey, QVariant::fromValue(entry.labelAttString));
    map.insert(PLPointTextEntry::kLabelAscentKey, entry.labelAscent);
    map.insert(PLPointTextEntry::kLabelStrWidthKey, entry.labelStrWidth);
    const auto insertOptional = [&map](const QString& key, const std::optional<double>& value) {
        if (value)
            map.insert(key, *value);
    };
    insertOptional(PLPointTextEntry::kLabelSizeWidthKey, entry.labelSizeWidth);
    insertOptional(PLPointTextEntry::kLabelSizeHeightKey, entry.labelSizeHeight);
    insertOptional(PLPointTextEntry::kLabelXOffsetKey, entry.labelXOffset);
    insertOptional(PLPointTextEntry::kLabelYOffsetKey, entry.labelYOffset);
    return map;
}

std::optional<double> numberIn(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return std::nullopt;
    const int id = it->metaType().id();
    if (id != QMetaType::Double && id != QMetaType::LongLong && id != QMetaType::Int)
        return std::nullopt;
    return it->toDouble();
}

// A text entry needs its position and its text; anything else may be missing.
std::optional<PLPointTextEntry> entryFromDictionary(const QVariantMap& map)
{
    const auto x = numberIn(map, PLPointTextEntry::kPositionXKey);
    const auto y = numberIn(map, PLPointTextEntry::kPositionYKey);
    const QVariant text = map.value(PLPointTextEntry::kLabelAttStringKey);
    if (!x || !y || !text.canConvert<platform::AttributedString>())
        return std::nullopt;
    PLPointTextEntry entry;
    entry.positionX = *x;
    entry.positionY = *y;
    entry.labelAttString = text.value<platform::AttributedString>();
    entry.labelAscent = numberIn(map, PLPointTextEntry::kLabelAscentKey).value_or(0.0);
    entry.labelStrWidth = numberIn(map, PLPointTextEntry::kLabelStrWidthKey).value_or(0.0);
    entry.labelSizeWidth = numberIn(map, PLPointTextEntry::kLabelSizeWidthKey);
    entry.labelSizeHeight = numberIn(map, PLPointTextEntry::kLabelSizeHeightKey);
    entry.labelXOffset = numberIn(map, PLPointTextEntry::kLabelXOffsetKey);
    entry.labelYOffset = numberIn(map, PLPointTextEntry::kLabelYOffsetKey);
    return entry;
}

std::optional<platform::BezierPath> pathFrom(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<platform::BezierPath>())
        return std::nullopt;
    return value.value<platform::BezierPath>();
}

} // namespace

// Writes one series of a list with its successor, which is archived already.
class PLPBlock::ChainLink : public platform::Codable {
public:
    ChainLink(std::shared_ptr<const PLPBlock> block, std::shared_ptr<const ChainLink> next)
        : block_(std::move(block))
        , next_(std::move(next))
    {
    }
    QString className() const override { return PLPBlock::kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override
    {
        block_->encodeWithNext(coder, next_);
    }

private:
    std::shared_ptr<const PLPBlock> block_;
    std::shared_ptr<const ChainLink> next_;
};

void PLPBlock::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeWithNext(coder, nullptr);
}

void PLPBlock::encodeWithNext(
    platform::KeyedArchiver& coder, const std::shared_ptr<const platform::Codable>& next) const
{
    coder.encodeObject(next, kNextPBlockKey);
    coder.encodeInt64(fFileNo_, kFileNoKey);
    coder.encodeString(fFilePath_, kFilePathKey);
    coder.encodeString(fIdentification_, kIdentificationKey);
    coder.encodeInt64(fRevisedCount_, kRevisedCountKey);
    coder.encodeInt64(fCurveNo_, kCurveNoKey);
    coder.encodeString(fCurveName_, kCurveNameKey);
    coder.encodeInt64(fSubsidiaryNo_, kSubsidiaryNoKey);
    coder.encodeBool(fFlg_, kFlgKey);
    coder.encodeBool(fIsAscendingOrderX_, kIsAscendingOrderXKey);
    coder.encodeBool(fPlaneAppearance_, kPlaneAppearanceKey);
    coder.encodeInt64(fSymbol_, kSymbolKey);
    coder.encodeInt64(fLine_, kLineKey);
    coder.encodeInt64(fSymbolSize_, kSymbolSizeKey);
    coder.encodeInt64(fNSample_, kNSampleKey);
    coder.encodeInt64(fColorSymbol_, kColorSymbolKey);
    coder.encodeInt64(fColorLine_, kColorLineKey);
    coder.encodeInt64(fKindRegress_, kKindRegressKey);
    coder.encodeBool(fIsDrawRegress_, kIsDrawRegressKey);
    coder.encodeArray(fRegCoeffArray_, kRegCoeffArrayKey);
    coder.encodeInt64(fYScaleType_, kYScaleTypeKey);
    coder.encodePoints(fXyDataArray_, kXyDataKey);
    coder.encodeInt64(fDistinction_, kDistinctionKey);
    coder.encodeVariant(fPTextArray_ ? QVariant(*fPTextArray_) : QVariant(), kPTextArrayKey);
    coder.encodeInt64(fErrorBarsType_, kErrorBarsTypeKey);
    coder.encodeInt64(fColorErrorBars_, kColorErrorBarsKey);
    coder.encodeVariant(
        fEBarsDataArray_ ? QVariant(numberList(floatArrayFromPointArray(*fEBarsDataArray_))) : QVariant(),
        kEBarsArrayKey);
    // The symbols in the packed form when they are all paths with one stroke state.
    const auto packed = fSymbolArray_.texts().empty() ? platform::packedPathsToCbor(fSymbolArray_.paths())
                                                      : std::optional<QCborValue>();
    if (packed) {
        coder.encodeValue(*packed, kSymbolPathsKey);
    } else {
        QVariantList symbols;
        symbols.reserve(qsizetype(fSymbolArray_.size()));
        const platform::MovedPaths& paths = fSymbolArray_.paths();
        for (std::size_t i = 0; i < paths.size(); ++i)
            symbols.append(pathVariant(paths.pathAt(i)));
        for (const PLPointTextEntry& entry : fSymbolArray_.texts())
            symbols.append(entryDictionary(entry));
        coder.encodeArray(symbols, kSymbolArrayKey);
    }
    platform::encodeBezierPath(coder, fLinePath_, kLinePathKey);
    if (const auto packed = platform::packedPathsToCbor(fEBarsPathArray_)) {
        coder.encodeValue(*packed, kEBarsPathsKey);
    } else {
        QVariantList errorBars;
        errorBars.reserve(qsizetype(fEBarsPathArray_.size()));
        for (const platform::BezierPath& path : fEBarsPathArray_)
            errorBars.append(pathVariant(path));
        coder.encodeArray(errorBars, kEBarsPathArrayKey);
    }
}

std::shared_ptr<PLPBlock> PLPBlock::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto block = std::make_shared<PLPBlock>();
    PLPBlock& b = *block;
    b.archivedNext_ = coder.decodeObjectOfClassForKey<PLPBlock>(kNextPBlockKey);
    b.fFileNo_ = coder.decodeInt64ForKey(kFileNoKey);
    b.fFilePath_ = coder.decodeStringForKey(kFilePathKey);
    b.fIdentification_ = coder.decodeStringForKey(kIdentificationKey);
    b.fRevisedCount_ = coder.decodeInt64ForKey(kRevisedCountKey);
    b.fCurveNo_ = coder.decodeInt64ForKey(kCurveNoKey);
    b.fCurveName_ = coder.decodeStringForKey(kCurveNameKey);
    b.fSubsidiaryNo_
        = coder.containsValueForKey(kSubsidiaryNoKey) ? coder.decodeInt64ForKey(kSubsidiaryNoKey) : 0;
    b.fFlg_ = coder.decodeBoolForKey(kFlgKey);
    b.fIsAscendingOrderX_ = coder.decodeBoolForKey(kIsAscendingOrderXKey);
    b.fPlaneAppearance_ = coder.containsValueForKey(kPlaneAppearanceKey)
        ? coder.decodeBoolForKey(kPlaneAppearanceKey)
        : false;
    b.fSymbol_ = coder.decodeInt64ForKey(kSymbolKey);
    b.fLine_ = coder.decodeInt64ForKey(kLineKey);
    b.fSymbolSize_ = coder.decodeInt64ForKey(kSymbolSizeKey);
    b.fNSample_ = coder.decodeInt64ForKey(kNSampleKey);
    b.fColorSymbol_ = coder.decodeInt64ForKey(kColorSymbolKey);
    b.fColorLine_ = coder.decodeInt64ForKey(kColorLineKey);
    b.fKindRegress_ = coder.decodeInt64ForKey(kKindRegressKey);
    b.fIsDrawRegress_ = coder.decodeBoolForKey(kIsDrawRegressKey);
    b.fRegCoeffArray_ = coder.decodeArrayForKey(kRegCoeffArrayKey);
    b.fYScaleType_ = coder.decodeInt64ForKey(kYScaleTypeKey);
    if (auto packed = coder.decodePackedPointsForKey(kXyDataKey))
        b.fXyDataArray_ = std::move(*packed);
    else if (coder.containsValueForKey(kXyDataKey))
        b.fXyDataArray_ = pointArrayFromFloatArray(coder.decodeDoublesForKey(kXyDataKey));
    else
        b.fXyDataArray_ = pointArrayFromFloatArray(numbersOf(coder.decodeArrayForKey(kXyDataArrayKey)));
    if (coder.containsValueForKey(kDistinctionKey)) {
        b.fDistinction_ = coder.decodeInt64ForKey(kDistinctionKey);
        const QVariant texts = coder.decodeVariantForKey(kPTextArrayKey);
        if (texts.metaType().id() == QMetaType::QVariantList) {
            QStringList list;
            for (const QVariant& text : texts.toList())
                list.append(text.metaType().id() == QMetaType::QString ? text.toString() : QString());
            b.fPTextArray_ = list;
        }
    }
    if (coder.containsValueForKey(kErrorBarsTypeKey)) {
        b.fErrorBarsType_ = coder.decodeInt64ForKey(kErrorBarsTypeKey);
        b.fColorErrorBars_ = coder.decodeInt64ForKey(kColorErrorBarsKey);
        const QVariant pairs = coder.decodeVariantForKey(kEBarsArrayKey);
        if (pairs.metaType().id() == QMetaType::QVariantList)
            b.fEBarsDataArray_ = pointArrayFromFloatArray(numbersOf(pairs.toList()));
    }
    // A damaged packed list reads as no symbols, as a damaged path entry is dropped.
    if (coder.containsValueForKey(kSymbolPathsKey)) {
        if (auto paths = platform::movedPathsFromCbor(coder.decodeValueForKey(kSymbolPathsKey)))
            b.fSymbolArray_.paths() = std::move(*paths);
    } else {
        for (const QVariant& value : coder.decodeArrayForKey(kSymbolArrayKey)) {
            if (auto path = pathFrom(value))
                b.fSymbolArray_.paths().append(*path);
            else if (value.metaType().id() == QMetaType::QVariantMap) {
                if (auto entry = entryFromDictionary(value.toMap()))
                    b.fSymbolArray_.texts().push_back(std::move(*entry));
            }
        }
    }
    if (auto path = platform::decodeBezierPathForKey(coder, kLinePathKey))
        b.fLinePath_ = std::move(*path);
    if (coder.containsValueForKey(kEBarsPathsKey)) {
        if (auto paths = platform::packedPathsFromCbor(coder.decodeValueForKey(kEBarsPathsKey)))
            b.fEBarsPathArray_ = std::move(*paths);
    } else if (coder.containsValueForKey(kEBarsPathArrayKey)) {
        for (const QVariant& value : coder.decodeArrayForKey(kEBarsPathArrayKey)) {
            if (auto path = pathFrom(value))
                b.fEBarsPathArray_.push_back(std::move(*path));
        }
    }
    b.fTextBuff_ = std::make_unique<PLDrawingTextBuffer>();
    b.repairDecodedCounts();
    return block;
}

void PLPBlock::repairDecodedCounts()
{
    // The point count may not promise more points than the archive holds; the readers of
    // texts and error-bar pairs use the bounds-checked accessors.
    fNSample_ = std::clamp<qint64>(fNSample_, 0, fXyDataArray_.size());
}

void PLPBlock::registerDecoder()
{
    platform::registerDrawingValueCodecs();
    platform::KeyedUnarchiver::registerDecoder(kClassName,
        [](platform::KeyedUnarchiver& coder) -> platform::CodablePtr { return initWithCoder(coder); });
}

void PLPBlock::encodeChain(
    platform::KeyedArchiver& coder, const std::vector<std::shared_ptr<PLPBlock>>& list, const QString& key)
{
    platform::registerDrawingValueCodecs();
    std::vector<std::shared_ptr<const platform::Codable>> lastFirst;
    lastFirst.reserve(list.size());
    std::shared_ptr<const ChainLink> next;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!*it)
            continue;
        next = std::make_shared<ChainLink>(*it, next);
        lastFirst.push_back(next);
    }
    coder.encodeObjects(lastFirst, decodeOrderKeyFor(key));
    coder.encodeObject(next, key);
}

std::vector<std::shared_ptr<PLPBlock>> PLPBlock::decodeChain(
    platform::KeyedUnarchiver& coder, const QString& key)
{
    platform::registerDrawingValueCodecs();
    coder.setDecoder(
        kClassName, [](platform::KeyedUnarchiver& c) -> platform::CodablePtr { return initWithCoder(c); });
    // Decoded last first, each series finds its successor decoded already; a damaged or
    // missing order only makes the archive nest, which it bounds itself.
    std::vector<std::shared_ptr<PLPBlock>> decoded;
    for (const platform::CodablePtr& object : coder.decodeObjectsForKey(decodeOrderKeyFor(key))) {
        if (auto block = std::dynamic_pointer_cast<PLPBlock>(object))
            decoded.push_back(std::move(block));
    }
    std::vector<std::shared_ptr<PLPBlock>> list;
    QSet<const PLPBlock*> seen;
    for (auto block = coder.decodeObjectOfClassForKey<PLPBlock>(key); block && !seen.contains(block.get());) {
        seen.insert(block.get());
        auto next = std::move(block->archivedNext_);
        block->archivedNext_.reset();
        list.push_back(std::move(block));
        block = std::move(next);
    }
    // Drops the successors held by series that are not in the list.
    for (const auto& block : decoded)
        block->archivedNext_.reset();
    return list;
}
