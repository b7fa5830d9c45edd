// What the build ships: every example opens as a document holding a graph with series,
// every sample-data file parses as a data text, and the sample expression that reads the
// load-test file finds it in the support folder with the lines it skips.
#include "app/shell/PLExampleMaker.h"
#include "app/shell/PLNumberedKeys.h"
#include "app/shell/PLSupportFolder.h"

#include "shared/PLCoreDataSta.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "graph/graph/PLGraphObject.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"
#include "document/PloriaDoc.h"

#include "platform/runtime/Alerts.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/SupportFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kShare = QStringLiteral(PLORIA_TEST_SHARE);

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(ShippedFilesTest, ExamplesOpenWithTheirGraphAndSamplesParse)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    const QStringList examples = PLNumberedKeys::texts(PLNumberedKeys::kExamplePrefix);
    ASSERT_EQ(examples.size(), PLExampleMaker::examples().size());
    for (const QString& title : examples) {
        SCOPED_TRACE(title.toStdString());
        PloriaDoc doc;
        ASSERT_EQ(doc.readFromURL(
                      PLSupportFolder::exampleFilePath(kShare, title), PloriaDoc::PLDocumentTypeIdentifier),
            0);
        doc.windowControllerDidLoadNib();
        ASSERT_EQ(doc.fObjectArray().size(), 1u);
        auto graph = std::dynamic_pointer_cast<PLGraphObject>(doc.fObjectArray().front());
        ASSERT_NE(graph, nullptr);
        EXPECT_FALSE(graph->pBlocks().empty());
        // For a person to look at.
        QImage image = platform::DrawingContext::makeImage(doc.drawArea(), 1.0, Qt::white);
        {
            QPainter painter(&image);
            platform::DrawingContext ctx(painter, false);
            ctx.setShouldAntialias(true);
            graph->drawObjectInRect(ctx, {}, false);
        }
        image.save(testsupport::outputPath("example_" + QString(title).replace(' ', '_') + ".png"));
    }
    for (const QString& title : PLNumberedKeys::texts(PLNumberedKeys::kSampleDataPrefix)) {
        SCOPED_TRACE(title.toStdString());
        PLDataSource source;
        source.setFDataBlockStrWithTerm(readText(kShare + "/Data-text (utf-8)/" + title + ".txt"));
        bool useFread = false;
        EXPECT_EQ(source.textToDoubleUseFread(useFread, true), 0);
        EXPECT_GT(source.fTBlockCount(), 5);
    }
    EXPECT_TRUE(alerts->shown().empty());
}

TEST(ShippedFilesTest, SampleExpressionReadsTheShippedLoadTest)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    // The sample expression names the file in the user's support folder.
    QDir(platform::supportFolder()).removeRecursively();
    PLSupportFolder::copyExamples(kShare, platform::supportFolder(), {}, {});
    QTemporaryDir storeFolder;
    PLCoreDataSta store(storeFolder.filePath("Ploria"));
    store.expressionAndConstantPreProcess();

    PLExpSource source;
    source.setFDataBlockStrWithTerm(PLPrefModel::sampleExpressionProgram(2));
    bool useFread = false;
    // Alerts on: a run with alerts suspended does not read external files.
    ASSERT_EQ(source.textToDoubleUseFread(useFread, false), 0) << source.fErrRange().location;
    EXPECT_TRUE(source.fUseExternal());
    EXPECT_EQ(source.fNPlotData(), 2) << "the computed curve and the measured one";
    EXPECT_GE(source.fTBlockCount(), 20);
    EXPECT_TRUE(alerts->shown().empty());
}
