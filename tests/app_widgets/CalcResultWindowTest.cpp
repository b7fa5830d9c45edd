// The calculation-result window on a document: the text it shows, saving as plain text
// in the preferred encoding or as RTF, and the reports of failed saves; the shared sheets
// outliving the window they were shown on.
#include "platform/runtime/Alerts.h"
#include "language/fread/EVTextFileReader.h"
#include "platform/runtime/FileDialogs.h"
#include "app/widgets/windows/PLCalcResultController.h"
#include "app/widgets/windows/PLConfigSettingController.h"
#include "app/windows/PLCalcResultText.h"
#include "language/expsource/PLExpSource.h"
#include "shared/PLScopedPrefs.h"
#include "document/PloriaDoc.h"
#include "WindowTestSupport.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace windowtest;

namespace {

class CalcResultWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.presetParamRec();
        source = std::dynamic_pointer_cast<PLExpSource>(doc.sourceArray()[PloriaDoc::kExpressionSlot]);
        ASSERT_TRUE(source);
        source->setFDataStatus(2);
        source->setFFilePath(QStringLiteral("/home/u/programs/decay.exp"));
        source->setFDataBlockStrWithTerm(QStringLiteral("x=0:2:2\ny=exp(-x)\n"));
        source->setFSyntaxStatus(1);
        source->setFNPlotData(1);
        source->setFTBlockCount(3);
        source->setFTBlockDataArray({ 0, 1, 1, 0.367879441, 2, 0.135335283 });
        source->setFHeaderContainer({ { { sDataLabelIndex, QStringLiteral("decay") }, { sSymbolLineIndex, 2 },
            { sYScaleIndex, 0 } } });
        source->setFFmtHeaderContainer({ 1, 1 });
        window.presetParameters(&doc);
        window.show();
    }

    // Presses Save As with the panel answering `savePath` (cancelling when empty).
    void save()
    {
        panels->answerNext(savePath.isEmpty() ? QStringList() : QStringList { savePath });
        click(window.saveResultsAsButton);
        ASSERT_FALSE(panels->shown().empty());
        proposedName = panels->shown().back().fileName;
        offeredSuffix = panels->shown().back().nameFilters.value(0);
    }

    QByteArray saved() const
    {
        QFile file(savePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    platform::ScopedScriptedFileDialogs panels;
    ScopedSeams seams;
    QTemporaryDir folder;
    PloriaDoc doc;
    std::shared_ptr<PLExpSource> source;
    PLCalcResultController window;
    QString savePath = folder.filePath(QStringLiteral("decay.txt"));
    QString proposedName;
    QString offeredSuffix;
};

TEST_F(CalcResultWindow, ShowsTheDocumentsTableAsDataText)
{
    const QString text = window.resultTextView->toPlainText();
    EXPECT_EQ(text, PLCalcResultText::transResults(*source, PLCalcResultOptions::fromPrefs()));
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("%symbol l\n 0.000000  1.000000\n 1.000000  0.367879\n 2.000000  0.135335\n")))
        << text.toStdString();
    screenshot(&window, QStringLiteral("calculation-result-window"));
}

TEST_F(CalcResultWindow, SavesPlainTextAsUtf8WhenTheEncodingIsDetection)
{
    gPrefs->setPrefsInt(0, PLSourceTypeOfEncoKey);
    window.resultTextView->appendPlainText(QStringLiteral("! µ-decay"));
    save();
    EXPECT_EQ(proposedName, QStringLiteral("decay.txt"));
    EXPECT_EQ(offeredSuffix, QStringLiteral("*.txt"));
    EXPECT_EQ(QString::fromUtf8(saved()), window.resultTextView->toPlainText());
    EXPECT_FALSE(window.saveResultsAsButton->isEnabled());
    EXPECT_TRUE(alerts->shown().empty());
    // An edit makes the text worth saving again.
    window.resultTextView->setFocus();
    QTest::keyClick(window.resultTextView, Qt::Key_A);
    EXPECT_TRUE(window.saveResultsAsButton->isEnabled());
}

TEST_F(CalcResultWindow, SavesRtfThatReadsBackAsTheText)
{
    gPrefs->setPrefsInt(0, PLSourceTypeOfFileKey);
    savePath = folder.filePath(QStringLiteral("decay.rtf"));
    window.resultTextView->appendPlainText(QStringLiteral("{braces} \\ and 漢字"));
    save();
    EXPECT_EQ(offeredSuffix, QStringLiteral("*.rtf"));
    EXPECT_EQ(EVPlainTextFromRtf(saved()), window.resultTextView->toPlainText());
}

TEST_F(CalcResultWindow, ATextTheEncodingCannotHoldIsReportedAndNothingIsWritten)
{
    gPrefs->setPrefsInt(30, PLSourceTypeOfEncoKey); // Mac OS Roman has no CJK characters
    window.resultTextView->appendPlainText(QStringLiteral("漢字"));
    save();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_FALSE(QFile::exists(savePath));
    EXPECT_TRUE(window.saveResultsAsButton->isEnabled());

    alerts->clear();
    gPrefs->setPrefsInt(4, PLSourceTypeOfEncoKey);
    savePath = folder.filePath(QStringLiteral("missing/folder/decay.txt"));
    save();
    EXPECT_EQ(alerts->shown().size(), 1u);
}

TEST_F(CalcResultWindow, ACancelledPanelChangesNothing)
{
    savePath.clear();
    save();
    EXPECT_TRUE(window.saveResultsAsButton->isEnabled());
    EXPECT_TRUE(alerts->shown().empty());
}

} // namespace

// Both sheets are shared and are parented to the worksheet window while they show; a
// window that goes takes its sheet with it, and the next use must get a live sheet.
TEST(SharedSheets, OutliveTheWindowTheyWereShownOn)
{
    for (int round = 0; round < 2; ++round) {
        {
            QWidget window;
            PLCalcResultController::sharedPLCalcResultController()->setParent(&window, Qt::Sheet);
            PLConfigSettingController::sharedPLConfigSettingController()->setParent(&window, Qt::Sheet);
        }
        EXPECT_EQ(PLCalcResultController::sharedPLCalcResultController()->parentWidget(), nullptr);
        EXPECT_EQ(PLConfigSettingController::sharedPLConfigSettingController()->parentWidget(), nullptr);
    }
}
