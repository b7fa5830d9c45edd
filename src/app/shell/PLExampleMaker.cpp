// The shipped sample data and example documents, computed and built here.
#include "app/shell/PLExampleMaker.h"

#include "app/shell/PLNumberedKeys.h"
#include "app/shell/PLSupportFolder.h"
#include "document/PloriaDoc.h"
#include "graph/axes/PLScalePart.h"
#include "graph/graph/PLGraphObject.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "platform/runtime/AtomicFile.h"
#include "shared/PLNumberFormat.h"

#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"

#include <QDir>

#include <cmath>

namespace PLExampleMaker {

namespace {

// Where a new graph stands on the default page, with room for its axis labels.
const platform::Rect kGraphFrame(88, 60, 397, 206);

// A sample-data file: the comment lines, then the table an expression program computes,
// one row per line, values separated by tabs.
struct ComputedData {
    QStringList comments;
    QString program;
    QString header; // header lines of the data text, before the rows
};

QList<ComputedData> computedData()
{
    return {
        // A load test: displacement against force, following a power law with a small
        // periodic deviation that stands in for measuring noise. The sample expression
        // that reads this file skips its two comment lines.
        { { QStringLiteral("! Load test 1991-06-26, specimen 1"),
              QStringLiteral("! force [kg]\tdisplacement [m]") },
            QStringLiteral("t=<0:5.3:0.1767>@\n"
                           "x=exp(t)@\n"
                           "y=0.2227*x^0.4704*(1+0.06*sin(7.3*x))"),
            QString() },
        // A damped oscillation and its envelope.
        { { QStringLiteral("! Damped oscillation: amplitude and envelope against time [s]") },
            QStringLiteral("x=<0:20:0.2>@\n"
                           "y={exp(-x/6)*cos(2*x),exp(-x/6)}"),
            QStringLiteral("L amplitude envelope\nSYMBOL l l\n") },
        // Repeated measurements: means with their standard deviations.
        { { QStringLiteral("! Growth of a culture: mean optical density and its deviation, by day") },
            QStringLiteral("x=<1:12:1>@\n"
                           "y={1.9/(1+exp(-(x-6)/1.4)),0.04+0.03*abs(sin(x))}"),
            QStringLiteral("L density\nERRORBARS (1:2)\nSYMBOL b\n") },
        // Monthly rainfall of a year, as bars.
        { { QStringLiteral("! Rainfall by month [mm]") },
            QStringLiteral("x=<1:12:1>@\n"
                           "y=60+45*cos((x-7)*0.5236)+8*sin(2.1*x)"),
            QStringLiteral("L rainfall\n%symboltype -3\n") },
    };
}

QList<Example> exampleTemplates(const QList<SampleData>& data)
{
    const auto body = [&](int i) { return i < data.size() ? data[i].text : QString(); };
    Example powerLaw;
    powerLaw.sources = { QStringLiteral("L measured\nSYMBOL s\n") + body(0) };
    powerLaw.scaleX = 0;
    powerLaw.scaleY = 0;
    powerLaw.axisStyle = 2;
    Example oscillation;
    oscillation.sources = { body(1) };
    Example growth;
    growth.sources = { body(2) };
    Example rainfall;
    rainfall.sources = { body(3) };
    Example fourier;
    fourier.expression = QStringLiteral("%symbol l\n"
                                        "%label \"sum (k=1\u202610)\"\n"
                                        "x=<-2*pi:2*pi:0.02*pi>@\n"
                                        "y=sum(sin((2*k-1)*x)/(2*k-1),k=1:10)");
    return { powerLaw, oscillation, growth, rainfall, fourier };
}

// The data-range of the series on the Y axis, bars and error bars included.
void yRange(const PLGraphObject& g, double& lo, double& hi)
{
    bool seeded = false;
    const auto take = [&](double v) {
        if (!std::isfinite(v))
            return;
        lo = seeded ? std::min(lo, v) : v;
        hi = seeded ? std::max(hi, v) : v;
        seeded = true;
    };
    for (const auto& p : g.pBlocks()) {
        const bool bars = p->fSymbol() >= 41 && p->fSymbol() <= 44;
        for (qint64 i = 0; i < p->fXyDataArray().size(); ++i) {
            take(p->xyDataAtIndex(i).y);
            if (bars)
                take(0.0);
            if (p->fEBarsDataArray()) {
                take(p->eBarsDataAtIndex(i).x);
                take(p->eBarsDataAtIndex(i).y);
            }
        }
    }
}

bool parse(
    const std::shared_ptr<PLDataSource>& source, const QString& text, const QString& id, QString& error)
{
    source->setFDataBlockStrWithTerm(text);
    bool useFread = false;
    const int code = source->textToDoubleUseFread(useFread, true);
    if (code != 0) {
        error = QStringLiteral("code %1 at %2 in:\n%3").arg(code).arg(source->fErrRange().location).arg(text);
        return false;
    }
    source->setFSyntaxStatus(1);
    source->setFIdentification(id);
    source->setFRevisedCount(1);
    return true;
}

QString rowsOf(const PLDataSource& source)
{
    QString out;
    const QList<double>& table = source.fTBlockDataArray();
    const qint64 width = source.rowWidth();
    for (qint64 row = 0; width > 0 && (row + 1) * width <= table.size(); ++row) {
        QStringList cells;
        for (qint64 c = 0; c < width; ++c)
            cells << convertNumToStr(table[row * width + c]);
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString& error)
{
    if (!platform::writeFileAtomically(path, bytes)) {
        error = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

} // namespace

bool makeDocument(const Example& example, const QString& path, QString& error)
{
    PloriaDoc doc;
    PLDocSourceArray slotSources = doc.sourceArray();
    PLSourceArray plotted;
    for (int i = 0; i < example.sources.size() && i < PloriaDoc::kExpressionSlot; ++i) {
        if (!parse(
                slotSources[size_t(i)], example.sources[i], QStringLiteral("%1").arg(QChar(u'A' + i)), error))
            return false;
        plotted.push_back(slotSources[size_t(i)]);
    }
    if (!example.expression.isEmpty()) {
        if (!parse(slotSources[PloriaDoc::kExpressionSlot], example.expression, QStringLiteral("E"), error))
            return false;
        plotted.push_back(slotSources[PloriaDoc::kExpressionSlot]);
    }
    doc.setSourceArray(slotSources);
    doc.setCurrentSource(example.expression.isEmpty() ? 0 : PloriaDoc::kExpressionSlot);
    doc.setParamRecInt(example.scaleX, PloriaDoc::kScaleXKey);
    doc.setParamRecInt(example.scaleY, PloriaDoc::kScaleYKey);

    PLScaleDictionary dic;
    dic.scaleX = example.scaleX;
    dic.scaleY = example.scaleY;
    dic.xAxisLabelType = 0;
    dic.barArrangementType = 0;
    auto graph = std::make_shared<PLGraphObject>(0, 1, -1, 0, platform::Color::whiteColor(), kGraphFrame,
        platform::Font(QStringLiteral("Helvetica"), 11), platform::Color::blackColor(), 1.0, dic, plotted,
        false);
    double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
    qint64 xDiv = 0, yDiv = 0;
    graph->calcXMin(xMin, xMax);
    yRange(*graph, yMin, yMax);
    if (PLScalePart::autoScaleAxisMin(xMin, xMax, xDiv, example.scaleX, true) != 0
        || PLScalePart::autoScaleAxisMin(yMin, yMax, yDiv, example.scaleY, false) != 0) {
        error = QStringLiteral("no scale for ") + example.title;
        return false;
    }
    dic.xMin = xMin;
    dic.xMax = xMax;
    dic.xDiv = xDiv;
    dic.yMin = yMin;
    dic.yMax = yMax;
    dic.yDiv = yDiv;
    graph->applyScale(dic, true);
    graph->setFAxis(example.axisStyle);
    graph->setFGraphPath(graph->createGraphPathWithPlotting(true));
    // The worksheet shows the scales the graph was drawn with.
    const auto field = [](double v) { return convertNumToStr(v); };
    doc.setParamRecStr(field(xMin), PLScaleDictionary::kXMinKey);
    doc.setParamRecStr(field(xMax), PLScaleDictionary::kXMaxKey);
    doc.setParamRecStr(field(yMin), PLScaleDictionary::kYMinKey);
    doc.setParamRecStr(field(yMax), PLScaleDictionary::kYMaxKey);
    if (xDiv > 0)
        doc.setParamRecStr(QString::number(xDiv), PLScaleDictionary::kXDivKey);
    if (yDiv > 0)
        doc.setParamRecStr(QString::number(yDiv), PLScaleDictionary::kYDivKey);
    doc.setFObjectArray({ graph });

    QByteArray bytes;
    if (doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, bytes) != 0) {
        error = QStringLiteral("cannot encode ") + example.title;
        return false;
    }
    return writeFile(path, bytes, error);
}

QList<SampleData> sampleData()
{
    const QStringList titles = PLNumberedKeys::texts(PLNumberedKeys::kSampleDataPrefix);
    QList<SampleData> out;
    const QList<ComputedData> computed = computedData();
    for (qsizetype i = 0; i < computed.size() && i < titles.size(); ++i) {
        auto source = std::make_shared<PLExpSource>();
        QString error;
        if (!parse(source, computed[i].program, QStringLiteral("E"), error))
            continue;
        out.append(
            { titles[i], computed[i].comments.join(u'\n') + u'\n' + computed[i].header + rowsOf(*source) });
    }
    return out;
}

QList<Example> examples()
{
    const QStringList titles = PLNumberedKeys::texts(PLNumberedKeys::kExamplePrefix);
    QList<Example> out = exampleTemplates(sampleData());
    out.resize(std::min(out.size(), titles.size()));
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].title = titles[i];
    return out;
}

bool writeAll(const QString& folder, QString& error)
{
    const QString dataFolder = folder + u'/' + PLSupportFolder::kSampleDataFolder;
    const QString exampleFolder = folder + u'/' + PLSupportFolder::kExamplesFolder;
    if (!QDir().mkpath(dataFolder) || !QDir().mkpath(exampleFolder)) {
        error = QStringLiteral("cannot create folders in ") + folder;
        return false;
    }
    const QList<SampleData> data = sampleData();
    const int dataTitles = int(PLNumberedKeys::texts(PLNumberedKeys::kSampleDataPrefix).size());
    if (data.size() != dataTitles || data.size() != computedData().size()) {
        error = QStringLiteral("%1 sample-data titles, %2 made").arg(dataTitles).arg(data.size());
        return false;
    }
    for (const SampleData& d : data) {
        if (!PLSupportFolder::isSafeFileTitle(d.title)) {
            error = QStringLiteral("unsafe title ") + d.title;
            return false;
        }
        if (!writeFile(dataFolder + u'/' + d.title + QStringLiteral(".txt"), d.text.toUtf8(), error))
            return false;
    }
    const QList<Example> list = examples();
    const int exampleTitles = int(PLNumberedKeys::texts(PLNumberedKeys::kExamplePrefix).size());
    if (list.size() != exampleTitles || list.size() != exampleTemplates(data).size()) {
        error = QStringLiteral("%1 example titles, %2 examples").arg(exampleTitles).arg(list.size());
        return false;
    }
    for (const Example& e : list) {
        const QString path = PLSupportFolder::exampleFilePath(folder, e.title);
        if (path.isEmpty()) {
            error = QStringLiteral("unsafe title ") + e.title;
            return false;
        }
        if (!makeDocument(e, path, error))
            return false;
    }
    return true;
}

} // namespace PLExampleMaker
