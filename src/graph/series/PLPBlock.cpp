// A plotted series: creation, the code queries, the point-array conversions and the
// version-1.7 conversion. Shapes, drawing and the archive live in PLPBlock*.cpp beside it.
#include "graph/series/PLPBlock.h"

#include "platform/runtime/NumberText.h"
#include "graph/render/PLDrawingTextBuffer.h"

#include <QMetaType>

PLPBlock::PLPBlock() = default;
PLPBlock::~PLPBlock() = default;

std::shared_ptr<PLPBlock> PLPBlock::initWithXyDataCapacity(qint64 n)
{
    auto block = std::make_shared<PLPBlock>();
    block->fRegCoeffArray_ = QVariantList { QVariant(0.0) };
    block->fXyDataArray_.reserve(qsizetype(std::clamp<qint64>(n, 0, 1 << 24)));
    block->fTextBuff_ = std::make_unique<PLDrawingTextBuffer>();
    return block;
}

std::shared_ptr<PLPBlock> PLPBlock::initForClassMethod()
{
    auto block = std::make_shared<PLPBlock>();
    block->fTextBuff_ = std::make_unique<PLDrawingTextBuffer>();
    return block;
}

QVector<platform::Point> PLPBlock::pointArrayFromFloatArray(const QVector<double>& numbers)
{
    QVector<platform::Point> points;
    points.reserve(numbers.size() / 2);
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
        points.append(platform::Point(numbers[i], numbers[i + 1]));
    return points;
}

QVector<double> PLPBlock::floatArrayFromPointArray(const QVector<platform::Point>& points)
{
    QVector<double> numbers;
    numbers.reserve(points.size() * 2);
    for (const platform::Point& p : points) {
        numbers.append(p.x);
        numbers.append(p.y);
    }
    return numbers;
}

namespace {

// What a number or a text archived as a coefficient is worth: a text counts by its
// leading number (after spaces), as older documents wrote it; anything else is 0.
double doubleValueOf(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return value.toDouble();
    case QMetaType::QString: {
        const QString text = value.toString();
        qsizetype start = 0;
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        double number = 0.0;
        if (platform::parseDoublePrefix(QStringView(text).mid(start), number) > 0)
            return number;
        return 0.0;
    }
    default:
        return 0.0;
    }
}

} // namespace

void PLPBlock::convertPBlockToV1_7one()
{
    if (fRegCoeffArray_.isEmpty())
        return;
    QVariantList numbers;
    numbers.reserve(fRegCoeffArray_.size());
    for (const QVariant& value : fRegCoeffArray_)
        numbers.append(QVariant(doubleValueOf(value)));
    fRegCoeffArray_ = numbers;
}

void PLPBlock::setFRegCoeffArray(const QVector<double>& v)
{
    QVariantList numbers;
    numbers.reserve(v.size());
    for (double d : v)
        numbers.append(QVariant(d));
    fRegCoeffArray_ = numbers;
}

QVector<double> PLPBlock::regCoeffValues() const
{
    QVector<double> values;
    values.reserve(fRegCoeffArray_.size());
    for (const QVariant& value : fRegCoeffArray_)
        values.append(doubleValueOf(value));
    return values;
}

void PLPBlock::fLineConstOfLine(
    qint64 line, double& penSize, std::array<double, 6>& lineDash, qint64& count, double& offset)
{
    static constexpr std::array<std::array<double, 6>, 4> kPatterns { {
        { 0, 0, 0, 0, 0, 0 },
        { 4, 4, 0, 0, 0, 0 },
        { 8, 2, 3, 2, 0, 0 },
        { 8, 2, 3, 2, 3, 2 },
    } };
    static constexpr std::array<qint64, 4> kCounts { 0, 2, 4, 6 };
    static constexpr std::array<double, 3> kWidths { 1.0, 2.0, 3.0 };

    offset = 0.0;
    lineDash.fill(0.0);
    if (!PLLineCode::isLine(line)) {
        penSize = 1.0;
        count = 0;
        return;
    }
    const auto index = std::size_t(line - 1);
    penSize = kWidths[index / 4];
    lineDash = kPatterns[index % 4];
    count = kCounts[index % 4];
}

bool PLPBlock::needFillPaintOnBack(qint64 symbol)
{
    switch (symbol) {
    case PLSymbolCode::kOpenCircle:
    case PLSymbolCode::kOpenTriangle:
    case PLSymbolCode::kOpenSquare:
    case PLSymbolCode::kDoubleCircle:
    case PLSymbolCode::kCircleHorizontalLine:
    case PLSymbolCode::kCircleVerticalLine:
    case PLSymbolCode::kCircleBothLines:
    case PLSymbolCode::kTriangleVerticalLine:
    case PLSymbolCode::kSquareVerticalLine:
        return true;
    default:
        return false;
    }
}

platform::Point PLPBlock::xyDataAtIndex(qint64 i) const
{
    return i >= 0 && i < fXyDataArray_.size() ? fXyDataArray_[qsizetype(i)] : platform::Point();
}

platform::Point PLPBlock::eBarsDataAtIndex(qint64 i) const
{
    if (!fEBarsDataArray_ || i < 0 || i >= fEBarsDataArray_->size())
        return platform::Point();
    return (*fEBarsDataArray_)[qsizetype(i)];
}

QString PLPBlock::pTextAtIndex(qint64 i) const
{
    if (!fPTextArray_ || i < 0 || i >= fPTextArray_->size())
        return QString();
    return (*fPTextArray_)[qsizetype(i)];
}
