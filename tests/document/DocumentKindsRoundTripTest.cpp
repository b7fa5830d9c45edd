// Documents holding every object kind and every source kind: each one opens, draws, and
// saves again to the same bytes. They are written to the test output as well, where they
// serve as the seeds of the document fuzz target (tests/fuzz/corpus/document).
#include "document/PloriaDoc.h"

#include "platform/runtime/Alerts.h"
#include "language/datasource/PLDataSource.h"
#include "graph/objects/PLExpPartObject.h"
#include "language/expsource/PLExpSource.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLRegendObject.h"
#include "graph/offscreen/PLRenderingView.h"
#include "shared/PLScopedPrefs.h"
#include "graph/objects/PLTextObject.h"
#include "SourceFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>

namespace {

std::shared_ptr<PLDataSource> checked(std::shared_ptr<PLDataSource> source, const char* text, qint64 slot)
{
    return fixtures::checkedSource(
        std::move(source), QString::fromUtf8(text), QStringLiteral("S%1").arg(slot));
}

PLScaleDictionary scales(double xMax, double yMax)
{
    PLScaleDictionary dic;
    dic.scaleX = 1;
    dic.xMin = 0;
    dic.xMax = xMax;
    dic.xDiv = 4;
    dic.scaleY = 1;
    dic.yMin = 0;
    dic.yMax = yMax;
    dic.yDiv = 4;
    return dic;
}

struct Kind {
    const char* name;
    std::function<void(PloriaDoc&)> fill;
};

// A graph over the document's valid data sources, with its paths built.
std::shared_ptr<PLGraphObject> graphOf(PloriaDoc& doc, const PLScaleDictionary& dic, qint64 id = 0)
{
    PLSourceArray plotted;
    for (const auto& s : doc.sourceArray())
        if (s && s->fSyntaxStatus() == 1)
            plotted.push_back(s);
    auto graph = std::make_shared<PLGraphObject>(0, id, -1, 0, platform::Color::whiteColor(),
        platform::Rect(60, 40, 320, 220), platform::Font("Helvetica", 10), platform::Color::blackColor(), 1.0,
        dic, plotted, false);
    graph->applyScale(dic, true);
    graph->setFGraphPath(graph->createGraphPathWithPlotting(true));
    return graph;
}

const Kind kKinds[] = {
    { "lines-and-children",
        [](PloriaDoc& doc) {
            auto sources = doc.sourceArray();
            sources[0] = checked(std::make_shared<PLDataSource>(), "SYMBOL l\n0 0\n1 1\n2 4\n3 9\n", 0);
            doc.setSourceArray(sources);
            auto graph = graphOf(doc, scales(4, 10));
            auto title = std::make_shared<PLTextObject>(PLSign::kText, 1, 0, PLOptionCode::kTitle, 0,
                std::nullopt, platform::Rect(80, 10, 120, 20), "Title", platform::Font("Helvetica", 12),
                platform::Color::blackColor(), true, true);
            auto exp = std::make_shared<PLExpPartObject>(PLSign::kExpPart, 2, 0, PLOptionCode::kExpPartY, 0,
                std::nullopt, platform::Rect(40, 30, 30, 14), "x10", platform::Font("Helvetica", 9),
                platform::Color::blackColor());
            auto legend = std::make_shared<PLRegendObject>(PLSign::kRegend, 3, 0, PLOptionCode::kRegend, 0,
                std::nullopt, platform::Rect(300, 60, 48, 14), 1, 1, 0, 0, 6);
            doc.setFObjectArray({ graph, title, exp, legend });
        } },
    { "scatter-errorbars-turned-text",
        [](PloriaDoc& doc) {
            auto sources = doc.sourceArray();
            sources[0] = checked(
                std::make_shared<PLDataSource>(), "SCATTER STR:0 X:1 Y:2\na 1 2\nb 2 3\nc 3 2.5\n", 0);
            sources[1] = checked(
                std::make_shared<PLDataSource>(), "ERRORBARS (1:2)\n1 2 0.5\n2 3 0.3\n3 2.5 0.4\n", 1);
            doc.setSourceArray(sources);
            auto turned = std::make_shared<PLTextObject>(PLSign::kText, 5, -1, 0, 0,
                platform::Color::calibratedRGB(1, 1, 0), platform::Rect(100, 300, 90, 30), "turned",
                platform::Font("Helvetica", 14), platform::Color::blackColor(), true, true);
            turned->changeAngle(30);
            doc.setFObjectArray({ graphOf(doc, scales(4, 4)), turned });
        } },
    { "bars-dates-labels-expression",
        [](PloriaDoc& doc) {
            auto sources = doc.sourceArray();
            sources[0]
                = checked(std::make_shared<PLDataSource>(), "%symboltype -3 -2\n1 3 1\n2 5 2\n3 2 4\n", 0);
            sources[1] = checked(std::make_shared<PLDataSource>(),
                "XDATE YEAR PLORG_FMT5\n2020/01/05 1\n2020/02/07 2\n2020/03/20 1.5\n", 1);
            sources[2] = checked(std::make_shared<PLDataSource>(), "XSTRINGS\nApples 3\nPears 5\n", 2);
            auto program = std::make_shared<PLExpSource>();
            program->setFFreadTarget(sources[0]);
            sources[3] = checked(program, "x=fread(0)@y=fread(1)*2", 3);
            doc.setSourceArray(sources);
            doc.setFObjectArray({ graphOf(doc, scales(4, 12)) });
        } },
    { "histogram-figures-lines-image",
        [](PloriaDoc& doc) {
            auto sources = doc.sourceArray();
            sources[0]
                = checked(std::make_shared<PLDataSource>(), "HISTOGRAM 0, 10, 5\n1\n2.5\n3\n7\n9\n", 0);
            doc.setSourceArray(sources);
            auto oval = std::make_shared<PLFigureObject>(PLSign::kFigure, 6, -1, 0, 0,
                platform::Color::calibratedRGB(0, 0, 1), platform::Rect(20, 320, 60, 40), 2, 1.5,
                platform::Color::blackColor(), 1, 2);
            auto arrow = std::make_shared<PLLineObject>(PLSign::kLine, 7, -1, 0, 0, std::nullopt,
                platform::Rect(100, 330, 80, 20), platform::Point(100, 350), 2.0, 3, 1,
                platform::Color::blackColor(), 2);
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(Qt::red);
            auto image = std::make_shared<PLImageObject>(PLSign::kImage, 8, -1, 0, 0, std::nullopt,
                platform::Rect(200, 320, 8, 6), platform::Image::fromQImage(picture));
            auto selected = std::make_shared<PLFigureObject>(PLSign::kFigure, 9, -1, 0, 0, std::nullopt,
                platform::Rect(300, 320, 30, 30), 4, 1.0, platform::Color::blackColor(), 0, 0);
            selected->setFSelectState(PLSelectState::kSelected);
            doc.setFObjectArray({ graphOf(doc, scales(10, 3)), oval, arrow, image, selected });
        } },
};

class DocumentKindsRoundTrip : public ::testing::TestWithParam<Kind> {
protected:
    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

TEST_P(DocumentKindsRoundTrip, OpensDrawsAndSavesTheSameBytes)
{
    PloriaDoc doc;
    GetParam().fill(doc);
    doc.setDrawArea(platform::Size(500, 400));
    QByteArray bytes;
    ASSERT_EQ(doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, bytes), 0);
    const QString folder = QStringLiteral(PLORIA_TEST_OUTPUT "/document-seeds");
    QDir().mkpath(folder);
    QFile seed(folder + QLatin1Char('/') + QString::fromLatin1(GetParam().name) + QStringLiteral(".plox"));
    ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
    seed.write(bytes);
    seed.close();

    alerts_->clear();
    PloriaDoc read;
    ASSERT_EQ(read.openURL(seed.fileName(), PloriaDoc::PLDocumentTypeIdentifier), 0);
    read.windowControllerDidLoadNib();
    EXPECT_TRUE(alerts_->shown().empty());
    EXPECT_EQ(read.fObjectArray().size(), doc.fObjectArray().size());
    PLRenderingView view(platform::Rect(0, 0, 480, 400), 1.0, platform::Point(0, 0), read.fObjectArray());
    const QImage image = view.imageOfView();
    ASSERT_FALSE(image.isNull());
    int inked = 0;
    for (int y = 40; y < 260; ++y)
        for (int x = 60; x < 380; ++x)
            inked += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 500) << "the graph is drawn";
    EXPECT_FALSE(view.dataWithPDF().isEmpty());
    QByteArray again;
    ASSERT_EQ(read.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, again), 0);
    EXPECT_EQ(again, bytes);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentKindsRoundTrip, ::testing::ValuesIn(kKinds),
    [](const ::testing::TestParamInfo<Kind>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace('-', '_');
        return name.toStdString();
    });

} // namespace
