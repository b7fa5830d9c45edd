// The source actions with scripted panels and temporary files: several files into the
// empty slots, unreadable files, the fread link, saving as text or RTF and back into a
// linked file, re-reading, and cancelled checks.
#include "WorkSheetTestSupport.h"

#include "TestSupport.h"
#include "platform/runtime/Strings.h"
#include "shared/PLPrefKeys.h"

#include <QFileInfo>
#include <QThread>

namespace {

using wstest::WorkSheetFixture;

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

class SourceActions : public WorkSheetFixture { };

TEST_F(SourceActions, ThreeFilesFillTheTwoEmptySlotsAfterTheCurrentOne)
{
    ASSERT_EQ(check(1, QStringLiteral("9 9")), 1);
    controller.changeData(0);
    const QString a = writeFile("a.txt", "1 2\n2 3\n");
    const QString b = writeFile("b.TXT", "5 6\n6 7\n");
    const QString c = writeFile("c.txt", "8 9\n");
    view.openAnswer = QStringList { a, b, c };
    controller.addFile();
    EXPECT_EQ(view.openExtensions, (QStringList { "txt", "text", "csv" }));
    EXPECT_EQ(source(0).fFilePath(), a);
    EXPECT_EQ(source(0).fDataStatus(), 2);
    EXPECT_EQ(source(0).fSyntaxStatus(), 1);
    EXPECT_EQ(source(2).fFilePath(), b);
    EXPECT_EQ(source(1).fDataBlockStrWithoutTerm(), QStringLiteral("9 9"));
    // The last slot filled is current and shown.
    EXPECT_EQ(doc.currentSource(), 2);
    EXPECT_EQ(view.shownSlot, 2);
    EXPECT_EQ(view.editor, QStringLiteral("5 6\n6 7\n"));
    EXPECT_EQ(view.names[2], QStringLiteral("b.TXT"));
    // The slot checked first keeps the expression's fread link; the files are auto-scaled.
    EXPECT_EQ(view.freadItem, 2);
    EXPECT_FALSE(record(PLWSField::XMax).isEmpty());
}

TEST_F(SourceActions, AnUnreadableFileIsReportedAndTheNextTakesTheNextSlot)
{
    const QString bad = writeFile("bad.txt", "\xff\xfe\xfa broken");
    prefs.model().setPrefsInt(4, PLSourceTypeOfEncoKey);
    const QString good = writeFile("good.txt", "1 2\n");
    view.openAnswer = QStringList { bad, good };
    controller.addFile();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].text, errorText("errOnAddDataFile_0101"));
    EXPECT_EQ(source(0).fDataStatus(), 0);
    EXPECT_EQ(source(1).fFilePath(), good);
    // A valid file links the expression that has no fread data yet.
    EXPECT_EQ(view.freadItem, 2);
    EXPECT_EQ(expression().fFreadTarget().get(), &source(1));
}

TEST_F(SourceActions, CancellingThePanelOrFailingToReadKeepsTheScales)
{
    setRecord(PLWSField::XMin, QStringLiteral("-3"));
    view.openAnswer.reset();
    controller.addFile();
    EXPECT_EQ(record(PLWSField::XMin), QStringLiteral("-3"));
    view.openAnswer = QStringList { dir.filePath("missing.txt") };
    controller.addFile();
    EXPECT_EQ(record(PLWSField::XMin), QStringLiteral("-3"));
    EXPECT_EQ(alerts->shown().size(), 1u);
}

TEST_F(SourceActions, SavingTypedTextProposesTheSlotNameAndLinksTheFile)
{
    controller.changeData(1);
    type(QStringLiteral("1 2\n3 4"));
    view.saveAnswer = dir.filePath("data_name_B.txt");
    controller.saveAsTextFile();
    EXPECT_EQ(view.proposedName, QStringLiteral("data_name_B.txt"));
    EXPECT_EQ(view.proposedFolder, QString());
    EXPECT_EQ(readFile(*view.saveAnswer), QByteArray("1 2\n3 4"));
    EXPECT_EQ(source(1).fDataStatus(), 2);
    EXPECT_EQ(source(1).fFilePath(), *view.saveAnswer);
    EXPECT_TRUE(source(1).fSyncronizedDate().isValid());
    EXPECT_FALSE(view.controls.updateData);

    // The RTF kind writes RTF that reads back as the same text.
    prefs.model().setPrefsInt(0, PLSourceTypeOfFileKey);
    type(QStringLiteral("a{b}\\c\t\u00e9\U0001F600\n2 3"));
    view.saveAnswer = dir.filePath("again.rtf");
    controller.saveAsTextFile();
    EXPECT_EQ(view.proposedName, QStringLiteral("data_name_B.rtf"));
    EXPECT_EQ(view.proposedFolder, QFileInfo(dir.path()).absoluteFilePath());
    ASSERT_TRUE(readFile(*view.saveAnswer).startsWith("{\\rtf1"));
    view.editor.clear();
    // Re-reading takes the file kind from the extension.
    {
        QFile file(*view.saveAnswer);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }
    controller.dataPartCtrlEnable();
    EXPECT_TRUE(view.controls.updateData);
    controller.doUpdateData();
    EXPECT_EQ(source(1).fDataBlockStrWithoutTerm(), QStringLiteral("a{b}\\c \u00e9\U0001F600\n2 3"));
}

TEST_F(SourceActions, SavingBackFollowsTheLinkedFilesExtension)
{
    const QString upper = writeFile("linked.RTF", "{\\rtf1 1 2}");
    view.openAnswer = QStringList { upper };
    prefs.model().setPrefsInt(0, PLSourceTypeOfFileKey);
    controller.addFile();
    ASSERT_EQ(source(0).fFilePath(), upper);
    prefs.model().setPrefsInt(1, PLSourceTypeOfFileKey);
    type(QStringLiteral("3 4"));
    controller.saveData();
    EXPECT_TRUE(readFile(upper).startsWith("{\\rtf1"));
    // A linked file that has gone turns saving back into saving to a new file.
    QFile::remove(upper);
    view.saveAnswer.reset();
    controller.saveData();
    EXPECT_EQ(view.proposedName, QStringLiteral("linked.txt"));
}

TEST_F(SourceActions, TextTheEncodingCannotHoldIsReportedNotWritten)
{
    prefs.model().setPrefsInt(30, PLSourceTypeOfEncoKey);
    type(QStringLiteral("1 2 \u65e5\u672c"));
    view.saveAnswer = dir.filePath("mac.txt");
    controller.saveAsTextFile();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].text, errorText("errOnSaveDataOrResult_0103"));
    EXPECT_FALSE(QFileInfo::exists(*view.saveAnswer));

    // Detection names no encoding for writing; UTF-8 is written.
    prefs.model().setPrefsInt(0, PLSourceTypeOfEncoKey);
    controller.saveAsTextFile();
    EXPECT_EQ(readFile(*view.saveAnswer), QStringLiteral("1 2 \u65e5\u672c").toUtf8());
}

TEST_F(SourceActions, AFailedReReadStopsBeforeHeadersAndScales)
{
    const QString path = writeFile("data.txt", "1 2\n2 4\n");
    view.openAnswer = QStringList { path };
    controller.addFile();
    ASSERT_EQ(source(0).fSyntaxStatus(), 1);
    setRecord(PLWSField::YMax, QStringLiteral("123"));
    QFile::remove(path);
    controller.doUpdateData(PLWSSender::AutoScaleButton);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].title, errorText("errOnAddDataFile_01"));
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("1 2\n2 4\n"));
    EXPECT_EQ(record(PLWSField::YMax), QStringLiteral("123"));
}

TEST_F(SourceActions, UpdatingDataAValidExpressionReadsParsesItAgain)
{
    const QString path = writeFile("data.txt", "1 2\n2 4\n");
    view.openAnswer = QStringList { path };
    controller.addFile();
    ASSERT_EQ(view.freadItem, 1);
    controller.changeData(3);
    type(QStringLiteral("x=fread(0)@y=fread(1)*2"));
    controller.syntaxCheck();
    ASSERT_EQ(expression().fSyntaxStatus(), 1) << alerts->shown().size();
    controller.changeData(0);
    writeFile("data.txt", "1 2\n2 x\n");
    controller.doUpdateData();
    EXPECT_EQ(source(0).fSyntaxStatus(), 2);
    EXPECT_EQ(expression().fSyntaxStatus(), 3);
    EXPECT_EQ(view.marks[3].text, QStringLiteral("-"));
}

TEST_F(SourceActions, RemovingTheSlotAValidExpressionReadsMakesItChanged)
{
    ASSERT_EQ(check(0, QStringLiteral("1 2\n2 4")), 1);
    ASSERT_EQ(view.freadItem, 1);
    expression().setFSyntaxStatus(1);
    controller.removeSelectedItem();
    EXPECT_EQ(source(0).fDataStatus(), 0);
    EXPECT_EQ(view.editor, QString());
    EXPECT_EQ(expression().fSyntaxStatus(), 3);
    EXPECT_EQ(expression().fFreadTarget().get(), &source(0));
}

TEST_F(SourceActions, ACheckOfAStaleExpressionFollowsTheDataCheck)
{
    ASSERT_EQ(check(0, QStringLiteral("1 2\n2 4")), 1);
    controller.changeData(3);
    type(QStringLiteral("x=fread(0)@y=fread(1)*2"));
    controller.syntaxCheck();
    ASSERT_EQ(expression().fSyntaxStatus(), 1);
    ASSERT_EQ(check(0, QStringLiteral("1 3\n2 5")), 1);
    EXPECT_EQ(expression().fSyntaxStatus(), 1);
    EXPECT_EQ(doc.currentSource(), 0);
    EXPECT_EQ(view.marks[3].text, QStringLiteral("Ok"));
}

TEST_F(SourceActions, ACancelledCheckLeavesTheSourceAsItWas)
{
    QFile program(testsupport::fixturePath("exp-sum-over-full-xrange.txt"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(program.readAll()).trimmed();
    controller.changeData(3);
    type(text);
    view.monitor.cancelAfter = 2;
    controller.syntaxCheck();
    EXPECT_GE(view.monitor.polls, 3);
    EXPECT_EQ(expression().fSyntaxStatus(), 3);
    EXPECT_EQ(expression().fDataBlockStrWithoutTerm(), text);
    EXPECT_EQ(view.marks[3].text, QStringLiteral("-"));
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(SourceActions, CancellingAddFilesLeavesTheWorksheetAsItWas)
{
    ASSERT_EQ(check(1, QStringLiteral("9 9")), 1);
    controller.changeData(0);
    setRecord(PLWSField::XMin, QStringLiteral("-3"));
    controller.loadFromParamRec();
    doc.updateChangeCount(platform::ChangeKind::Cleared);
    const auto marks = view.marks;
    const QVariantMap before = doc.fWorkSheetParamRecDic();
    const int freadBefore = view.freadItem;
    // The first file is read and checked; the job is cancelled while the second, long
    // enough to be read in steps, is checked.
    QByteArray rows;
    for (int k = 0; k < 20000; ++k)
        rows += QByteArray::number(k) + ' ' + QByteArray::number(k % 17) + '\n';
    view.openAnswer = QStringList { writeFile("a.txt", "1 2\n2 3\n"), writeFile("long.txt", rows) };
    view.monitor.stopWhen = [this](double fraction) { return fraction < 0 && source(2).fDataStatus() == 2; };
    controller.addFile();
    ASSERT_TRUE(view.monitor.stopped) << "the check of the second file polled";

    for (const int slot : { 0, 2 }) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(source(slot).fDataStatus(), 0);
        EXPECT_EQ(source(slot).fFilePath(), QString());
        EXPECT_TRUE(source(slot).fDataBlockStrWithoutTerm().isEmpty());
        EXPECT_EQ(view.marks[std::size_t(slot)].text, marks[std::size_t(slot)].text);
    }
    EXPECT_EQ(source(1).fDataBlockStrWithoutTerm(), QStringLiteral("9 9"));
    EXPECT_EQ(doc.fWorkSheetParamRecDic(), before) << "scales, labels and the current slot";
    EXPECT_EQ(record(PLWSField::XMin), QStringLiteral("-3"));
    EXPECT_EQ(view.fields[std::size_t(PLWSField::XMin)], QStringLiteral("-3"));
    EXPECT_EQ(doc.currentSource(), 0);
    EXPECT_EQ(view.editor, QString());
    EXPECT_EQ(view.freadItem, freadBefore);
    EXPECT_EQ(expression().fFreadTarget().get(), freadBefore == 2 ? &source(1) : nullptr);
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_TRUE(alerts->shown().empty());
}

} // namespace
