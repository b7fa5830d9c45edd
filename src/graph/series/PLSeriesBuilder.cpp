// Series construction from sources: the building and renewal passes, and the preset and
// least-used selection rules for symbols, lines and colours.
#include "graph/series/PLSeriesBuilder.h"

#include "graph/series/PLPBlock.h"
#include "graph/series/PLSourceView.h"
#include "language/datasource/PLDataSource.h"
#include "language/datasource/PLSourceKeys.h"
#include "platform/drawing/PointList.h"

#include <algorithm>

const qint64 PLSeriesBuilder::kColorOrder[kColorCandidates]
    = { 15, 23, 7, 18, 25, 5, 8, 4, 6, 11, 9, 10, 14, 12, 13, 17, 3, 16, 20, 19, 21, 22, 26, 24, 1 };

namespace {

using SeriesList = PLSeriesBuilder::SeriesList;

// The first candidate (in the rotated order) used exactly `pass` times by the other
// series, for pass = 0, 1, ... maxPass - 1; failing all, maxPass passes and the last one.
template <typename CandidateAt, typename UseOf>
qint64 leastUsed(const SeriesList& list, const PLPBlock& self, qint64 count, qint64 maxPass,
    CandidateAt candidateAt, UseOf useOf, qint64& trialCount)
{
    std::vector<qint64> uses(std::size_t(count), 0);
    for (qint64 k = 0; k < count; ++k) {
        const qint64 candidate = candidateAt(k);
        for (const auto& other : list)
            if (other && other.get() != &self && useOf(*other) == candidate)
                ++uses[std::size_t(k)];
    }
    for (qint64 pass = 0; pass < maxPass; ++pass) {
        for (qint64 k = 0; k < count; ++k) {
            if (uses[std::size_t(k)] == pass) {
                trialCount = pass;
                return candidateAt(k);
            }
        }
    }
    trialCount = maxPass;
    return candidateAt(count - 1);
}

qint64 rotated(qint64 k, qint64 offset, qint64 count)
{
    return ((k + offset) % count + count) % count;
}

// One source's counts and per-curve settings, read once for a build or a renewal.
struct SourcePlan {
    const PLSourceView* source = nullptr;
    qint64 fileNo = 0;
    qint64 nCurves = 0;
    QList<platform::Range> segments;
    std::vector<qint64> selected; // curve indexes whose "sDataEnableIndex" is YES
    bool anyErrorBars = false;
};

qint64 headerInt(const PLSourceView& source, qint64 curve, const QString& key, qint64 fallback)
{
    const QVariant value = source.headerElement(curve, key);
    return value.isValid() ? value.toLongLong() : fallback;
}

SourcePlan planOf(const PLSourceView& source, qint64 fileNo)
{
    SourcePlan plan;
    plan.source = &source;
    plan.fileNo = fileNo;
    plan.nCurves = std::max<qint64>(source.nPlotData(), 0);
    plan.segments = source.segmentsOrWhole();
    for (qint64 j = 0; j < plan.nCurves; ++j) {
        if (source.headerElement(j, sDataEnableIndex).toBool())
            plan.selected.push_back(j);
        if (headerInt(source, j, sErrorBarIndex, -1) >= 0)
            plan.anyErrorBars = true;
    }
    return plan;
}

// Per selected curve of every segment (segment-major), the points and error-bar pairs
// read from the source's rows with one row buffer.
struct SourceRows {
    std::vector<QVector<platform::Point>> points;
    std::vector<std::optional<QVector<platform::Point>>> errorBars;
};

SourceRows readRows(const SourcePlan& plan)
{
    const PLSourceView& source = *plan.source;
    const qint64 n = plan.nCurves;
    const qint64 width = source.xDataType() == 1 ? n : n + 1;
    const std::size_t perSegment = plan.selected.size();
    SourceRows rows;
    rows.points.resize(perSegment * std::size_t(plan.segments.size()));
    rows.errorBars.resize(rows.points.size());
    std::vector<double> row(std::size_t(n + 1));
    std::vector<double> bars(std::size_t(2 * n));
    for (qsizetype s = 0; s < plan.segments.size(); ++s) {
        const platform::Range segment = plan.segments.at(s);
        const std::size_t base = std::size_t(s) * perSegment;
        qint64 index = qint64(segment.location) * width;
        qint64 barIndex = qint64(segment.location) * 2 * n;
        const std::span<const double> table
            = plan.anyErrorBars ? std::span<const double>() : source.plainRows();
        if (!table.empty()) {
            // The rows straight from the table, as many as fdata would give: those that
            // lie wholly inside it. Each point depends on its row alone, so a long series
            // is written in pieces side by side.
            const qint64 size = qint64(table.size());
            const qint64 available
                = index >= 0 && index <= size - width ? (size - width - index) / width + 1 : 0;
            const qint64 count = std::max<qint64>(std::min<qint64>(segment.length, available), 0);
            for (std::size_t k = 0; k < perSegment; ++k) {
                const qint64 y = plan.selected[k] + 1;
                rows.points[base + k] = platform::pointsInPieces(
                    count, [&table, index, width, y](qsizetype from, qsizetype to, platform::Point* out) {
                        const double* row = table.data() + index + qint64(from) * width;
                        for (qsizetype r = from; r < to; ++r, row += width)
                            *out++ = platform::Point(row[0], row[y]);
                    });
            }
            continue;
        }
        for (std::size_t k = 0; k < perSegment; ++k) {
            rows.points[base + k].reserve(segment.length);
            if (headerInt(source, plan.selected[k], sErrorBarIndex, -1) >= 0)
                rows.errorBars[base + k].emplace().reserve(segment.length);
        }
        for (qsizetype r = 0; r < segment.length; ++r) {
            if (source.fdata(row.data(), index) <= 0)
                break; // rows the table cannot back are not invented
            const bool haveBars = plan.anyErrorBars && source.eBdata(bars.data(), barIndex) > 0;
            for (std::size_t k = 0; k < perSegment; ++k) {
                const qint64 j = plan.selected[k];
                rows.points[base + k].append(platform::Point(row[0], row[std::size_t(j + 1)]));
                auto& eb = rows.errorBars[base + k];
                if (!eb)
                    continue;
                const qint64 m = headerInt(source, j, sErrorBarIndex, -1);
                if (haveBars && m < n)
                    eb->append(platform::Point(bars[std::size_t(2 * m)], bars[std::size_t(2 * m + 1)]));
                else
                    eb->append(platform::Point(row[std::size_t(j + 1)], row[std::size_t(j + 1)]));
            }
        }
    }
    return rows;
}

// The texts a series of curve j in `segment` carries, or none.
std::optional<QStringList> textsFor(const PLSourceView& source, qint64 curve, const platform::Range& segment)
{
    const qint64 type = source.xDataType();
    if (!(type == 2 || (type == 3 && curve == 0)))
        return std::nullopt;
    const QStringList texts = source.textDataArray();
    if (texts.isEmpty())
        return std::nullopt;
    QStringList part;
    part.reserve(segment.length);
    for (qsizetype r = segment.location; r < segment.end(); ++r)
        part.append(texts.value(r));
    return part;
}

void negateScatterSymbols(SeriesList& list, qint64 showPTextAs)
{
    if (showPTextAs != 1)
        return;
    for (const auto& p : list)
        if (p && p->fDistinction() == 2 && p->fPTextArray() && p->fSymbol() > 0)
            p->setFSymbol(-p->fSymbol());
}

qint64 yScaleTypeOf(const PLSourceView& source, qint64 curve, bool doubleY)
{
    return doubleY ? headerInt(source, curve, sYScaleIndex, 0) : 0;
}

} // namespace

qint64 PLSeriesBuilder::selectSymbolInPBlock(
    const SeriesList& list, const PLPBlock& pBlock, qint64& trialCount, qint64 offset)
{
    return leastUsed(
        list, pBlock, kSymbolCandidates, 2,
        [offset](qint64 k) { return rotated(k, offset, kSymbolCandidates) + 1; },
        [](const PLPBlock& p) { return p.fSymbol(); }, trialCount);
}

qint64 PLSeriesBuilder::selectLineInPBlock(
    const SeriesList& list, const PLPBlock& pBlock, qint64& trialCount, qint64 offset)
{
    return leastUsed(
        list, pBlock, kLineCandidates, 3,
        [offset](qint64 k) { return rotated(k, offset, kLineCandidates) + 1; },
        [](const PLPBlock& p) { return p.fLine(); }, trialCount);
}

qint64 PLSeriesBuilder::selectSLColorInPBlock(
    const SeriesList& list, const PLPBlock& pBlock, bool isSymbolColor, qint64& trialCount, qint64 offset)
{
    return leastUsed(
        list, pBlock, kColorCandidates, 2,
        [offset](qint64 k) { return kColorOrder[rotated(k, offset, kColorCandidates)]; },
        [isSymbolColor](const PLPBlock& p) { return isSymbolColor ? p.fColorSymbol() : p.fColorLine(); },
        trialCount);
}

void PLSeriesBuilder::presetSymbolLineInPBlock(const SeriesList& list, PLPBlock& pBlock, qint64 combSL,
    bool withSLColor, qint64 offset, bool barUse, qint64 typeOfData, qint64 symbolRequest, qint64 lineRequest,
    qint64 barRequest, qint64 colorRequest)
{
    const qint64 sym = symbolRequest > kSymbolCandidates ? 0 : symbolRequest;
    const qint64 line = lineRequest > kLineCandidates ? 0 : lineRequest;
    const qint64 bar = barRequest > kBarKinds ? 0 : barRequest;
    const qint64 col = colorRequest;
    qint64 r = 0;
    qint64 symbol = 0;
    qint64 lineCode = 0;
    qint64 colour = 0;

    const auto colourChoice = [&](bool isSymbolColor) {
        return col != 0 ? col : selectSLColorInPBlock(list, pBlock, isSymbolColor, r, offset);
    };

    if (typeOfData == 4 || (barUse && typeOfData == 3 && sym == 0)) {
        if (!withSLColor) {
            symbol = 40 + (bar != 0 ? bar : 2);
            lineCode = combSL == 1 ? (line != 0 ? line : 1) : 0;
        } else {
            colour = colourChoice(true);
            symbol = 40 + (bar != 0 ? bar : (typeOfData == 4 ? 2 : 3));
            lineCode = combSL == 1 ? (line != 0 ? line : offset + 1) : 0;
        }
    } else if (combSL != 0 && combSL != 1) {
        if (combSL == 2) {
            if (!withSLColor) {
                lineCode = line != 0 ? line : selectLineInPBlock(list, pBlock, r, offset);
            } else {
                colour = colourChoice(false);
                lineCode = line != 0 ? line : offset + r + 1;
            }
        }
    } else if (!withSLColor) {
        symbol = sym != 0 ? sym : (bar != 0 ? 40 + bar : selectSymbolInPBlock(list, pBlock, r, offset));
        lineCode = combSL == 1 ? (line != 0 ? line : r + 1) : 0;
    } else {
        colour = colourChoice(true);
        symbol = sym != 0 ? sym : (bar != 0 ? 40 + bar : 2 * r + 2);
        lineCode = combSL == 1 ? (line != 0 ? line : offset + 1) : 0;
    }
    pBlock.setFSymbol(symbol);
    pBlock.setFLine(lineCode);
    pBlock.setFColorSymbol(colour);
    pBlock.setFColorLine(colour);
    pBlock.setFColorErrorBars(colour);
}

void PLSeriesBuilder::transDataFromSourceObjects(SeriesList& list,
    const std::vector<const PLSourceView*>& sources, bool doubleY, qint64 showPTextAs,
    const PLSeriesPrefs& prefs)
{
    bool bars = prefs.barsInXStrings;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const PLSourceView* source = sources[i];
        if (!source || source->syntaxStatus() != 1)
            continue;
        const SourcePlan plan = planOf(*source, qint64(i));
        const qint64 n = plan.nCurves;
        const qint64 type = source->xDataType();
        // The series of this source, segment-major, filled directly below: looking them up
        // by identification would mix up two sources that share one.
        SeriesList made;
        for (qsizetype s = 0; s < plan.segments.size(); ++s) {
            const platform::Range segment = plan.segments.at(s);
            for (qint64 j : plan.selected) {
                auto p = PLPBlock::initWithXyDataCapacity(segment.length);
                p->setFFileNo(qint64(i));
                p->setFFilePath(source->filePath());
                p->setFIdentification(source->identification());
                p->setFRevisedCount(source->revisedCount());
                p->setFCurveNo(qint64(s) * n + j);
                p->setFSubsidiaryNo(s);
                p->setFCurveName(
                    source->headerElement(j, PLDataSource::segmentKey(sDataLabelIndex, s)).toString());
                p->setFFlg(true);
                p->setFSymbolSize(prefs.symbolSize);
                p->setFYScaleType(yScaleTypeOf(*source, j, doubleY));
                p->setFDistinction(type);
                p->setFPTextArray(textsFor(*source, j, segment));
                const bool errorBars = headerInt(*source, j, sErrorBarIndex, -1) >= 0;
                p->setFErrorBarsType(errorBars ? 1 : 0);
                p->setFEBarsDataArray(errorBars
                        ? std::optional<QVector<platform::Point>>(QVector<platform::Point>())
                        : std::nullopt);

                const qint64 c = headerInt(*source, j, sSymbolLineIndex, -1);
                if (bars && type == 3 && c != 0 && c != 1)
                    bars = false;
                qint64 sym = headerInt(*source, j, PLDataSource::segmentKey(sSymbolTypeIndex, s), 0);
                qint64 bar = 0;
                if (sym < 0) {
                    bar = -sym;
                    sym = 0;
                }
                qint64 line = headerInt(*source, j, PLDataSource::segmentKey(sLineTypeIndex, s), 0);
                qint64 col = 0;
                if (s > 0 && (sym == 0 || line == 0)) {
                    const auto first = std::find_if(made.begin(), made.end(),
                        [j](const std::shared_ptr<PLPBlock>& q) { return q->fCurveNo() == j; });
                    if (first != made.end()) {
                        if (sym == 0)
                            sym = (*first)->fSymbol();
                        if (line == 0)
                            line = (*first)->fLine();
                        if (prefs.firstSegmentOnly)
                            col = (*first)->fColorSymbol();
                    }
                }
                presetSymbolLineInPBlock(list, *p, c, prefs.coloured, 0, bars, type, sym, line, bar, col);
                list.push_back(p);
                made.push_back(std::move(p));
            }
        }
        SourceRows rows = readRows(plan);
        for (std::size_t k = 0; k < made.size(); ++k) {
            PLPBlock& p = *made[k];
            p.setFXyDataArray(rows.points[k]);
            p.setFNSample(rows.points[k].size());
            if (p.fEBarsDataArray())
                p.setFEBarsDataArray(rows.errorBars[k]);
        }
    }
    negateScatterSymbols(list, showPTextAs);
}

void PLSeriesBuilder::renewalDataFromSourceObjects(SeriesList& list,
    const std::vector<const PLSourceView*>& sources, bool doubleY, qint64 showPTextAs, const Refit& refit)
{
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const PLSourceView* source = sources[i];
        if (!source || source->syntaxStatus() != 1)
            continue;
        const SourcePlan plan = planOf(*source, qint64(i));
        const qint64 n = plan.nCurves;
        const qint64 v = source->revisedCount();
        const QString identification = source->identification();
        SourceRows rows = readRows(plan);
        // The series of this source in list order; the file number keeps two sources with
        // equal (or empty) identifications apart.
        SeriesList own;
        for (const auto& p : list)
            if (p && p->fIdentification() == identification && p->fFileNo() == qint64(i))
                own.push_back(p);
        std::size_t k = 0;
        for (qsizetype s = 0; s < plan.segments.size(); ++s) {
            const platform::Range segment = plan.segments.at(s);
            for (qint64 j : plan.selected) {
                const std::size_t slot = k++;
                if (slot >= own.size())
                    continue;
                PLPBlock& p = *own[slot];
                p.setFSubsidiaryNo(s);
                p.setFCurveName(
                    source->headerElement(j, PLDataSource::segmentKey(sDataLabelIndex, s)).toString());
                p.setFYScaleType(yScaleTypeOf(*source, j, doubleY));
                if (p.fRevisedCount() >= v && p.fCurveNo() == qint64(s) * n + j)
                    continue;
                p.setFRevisedCount(v);
                p.setFCurveNo(qint64(s) * n + j);
                p.setFXyDataArray(rows.points[slot]);
                p.setFNSample(rows.points[slot].size());
                p.setFDistinction(source->xDataType());
                p.setFPTextArray(textsFor(*source, j, segment));
                if (headerInt(*source, j, sErrorBarIndex, -1) >= 0) {
                    p.setFErrorBarsType(1);
                    p.setFEBarsDataArray(rows.errorBars[slot]);
                } else {
                    p.setFErrorBarsType(0);
                    p.setFEBarsDataArray(std::nullopt);
                }
                if (p.fKindRegress() > 0) {
                    const std::optional<QVariantList> coefficients = refit ? refit(p) : std::nullopt;
                    if (coefficients) {
                        p.setFRegCoeffArray(*coefficients);
                    } else {
                        p.setFKindRegress(0);
                        p.setFRegCoeffArray(QVariantList { QVariant(0.0) });
                        p.setFIsDrawRegress(false);
                    }
                }
            }
        }
    }
    negateScatterSymbols(list, showPTextAs);
}
