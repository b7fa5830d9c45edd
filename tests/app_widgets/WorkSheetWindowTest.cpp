// The worksheet window driven by synthetic keys and clicks on the offscreen platform:
// typing and checking a slot, the marks and buttons that follow, a fault selected in
// UTF-16 units, and a long check that shows progress and is cancelled.
#include "TestSupport.h"
#include "app/widgets/windows/PLWorkSheetAccessories.h"
#include "app/widgets/worksheet/PLWorkSheetWindow.h"
#include "document/PloriaDoc.h"
#include "language/expsource/PLExpSource.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

class WorkSheetWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.presetParamRec();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.controller().setMainWindow(&doc);
    }

    PLDataSource& source(int slot) { return *doc.sourceArray().at(std::size_t(slot)); }
    QString record(PLWSField f) { return doc.paramRecStrKey(fieldKey(f)); }
    // Types line by line: the key of a line feed is Return.
    void typeInEditor(const QString& text)
    {
        QPlainTextEdit* editor = window.mainTextView();
        editor->setFocus();
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor, Qt::Key_Return);
            QTest::keyClicks(editor, lines[i]);
        }
    }
    void click(PLWorkSheetWindow::Button which)
    {
        QPushButton* b = window.button(which);
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void screenshot(const char* name)
    {
        window.grab().save(testsupport::outputPath(QString::fromLatin1(name)));
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    platform::ScopedScriptedFileDialogs dialogs;
    PloriaDoc doc;
    PLWorkSheetWindow window;
};

TEST_F(WorkSheetWindow, TypedDataIsCheckedScaledAndReadyToPlot)
{
    EXPECT_FALSE(window.button(PLWorkSheetWindow::Button::Plot)->isEnabled());
    EXPECT_TRUE(window.button(PLWorkSheetWindow::Button::AddFile)->isEnabled());
    typeInEditor(QStringLiteral("1 2\n2 4\n3 9"));
    EXPECT_EQ(window.syntaxMark(0)->text(), QStringLiteral("-"));
    EXPECT_TRUE(window.button(PLWorkSheetWindow::Button::Syntax)->isEnabled());
    EXPECT_FALSE(window.button(PLWorkSheetWindow::Button::AddFile)->isEnabled());
    EXPECT_TRUE(doc.isDocumentEdited());

    click(PLWorkSheetWindow::Button::Syntax);
    EXPECT_EQ(window.syntaxMark(0)->text(), QStringLiteral("Ok"));
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("1 2\n2 4\n3 9"));
    EXPECT_EQ(window.dataName(0)->text(), QStringLiteral("data_name_A"));
    // The check's auto-scale filled the fields, which show what the record holds.
    EXPECT_FALSE(record(PLWSField::YMax).isEmpty());
    EXPECT_EQ(window.fieldWidget(PLWSField::YMax)->text(), record(PLWSField::YMax));
    EXPECT_TRUE(window.button(PLWorkSheetWindow::Button::Plot)->isEnabled());
    EXPECT_TRUE(window.button(PLWorkSheetWindow::Button::AutoScale)->isEnabled());

    // A scale field writes the record at each keystroke.
    QLineEdit* title = window.fieldWidget(PLWSField::Title);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Squares"));
    EXPECT_EQ(record(PLWSField::Title), QStringLiteral("Squares"));
    // The Log switch of Y empties the Y fields and turns Plot off.
    QTest::mouseClick(window.scaleButton(1, 0), Qt::LeftButton);
    EXPECT_EQ(doc.paramRecIntKey(QStringLiteral("sScaleY")), 0);
    EXPECT_EQ(window.fieldWidget(PLWSField::YMin)->text(), QString());
    EXPECT_FALSE(window.fieldWidget(PLWSField::YDiv)->isEnabled());
    EXPECT_FALSE(window.button(PLWorkSheetWindow::Button::Plot)->isEnabled());
    QTest::mouseClick(window.scaleButton(1, 1), Qt::LeftButton);
    click(PLWorkSheetWindow::Button::AutoScale);
    EXPECT_TRUE(window.button(PLWorkSheetWindow::Button::Plot)->isEnabled());
    screenshot("worksheet-typed-and-checked.png");
}

TEST_F(WorkSheetWindow, TheKeyboardReachesEveryControlPastTheEditor)
{
    QPlainTextEdit* editor = window.mainTextView();
    EXPECT_EQ(window.focusWidget(), editor) << "typing after the worksheet comes forward goes into the text";
    typeInEditor(QStringLiteral("1 2\n2 4\n3 9"));
    click(PLWorkSheetWindow::Button::Syntax);
    editor->setFocus();
    // Tab from the text's next control reaches the title and scale fields and the buttons below, in the
    // order they stand, top to bottom.
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    QList<QWidget*> visited;
    for (int i = 0; i < 60 && window.focusWidget() != editor; ++i) {
        QWidget* at = window.focusWidget();
        visited << at;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    using B = PLWorkSheetWindow::Button;
    for (QWidget* wanted : std::initializer_list<QWidget*> { window.fieldWidget(PLWSField::Title),
             window.fieldWidget(PLWSField::XMin), window.fieldWidget(PLWSField::YDiv),
             window.button(B::AutoScale), window.button(B::Plot) })
        EXPECT_TRUE(visited.contains(wanted)) << wanted->objectName().toStdString();
    const auto rowOf = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, w->height() / 2)).y(); };
    EXPECT_LT(visited.indexOf(window.fieldWidget(PLWSField::Title)),
        visited.indexOf(window.fieldWidget(PLWSField::XMin)));
    EXPECT_LT(visited.indexOf(window.fieldWidget(PLWSField::XMin)), visited.indexOf(window.button(B::Plot)));
    EXPECT_LT(rowOf(window.fieldWidget(PLWSField::Title)), rowOf(window.button(B::Plot)));

    // Ctrl+Tab leaves the text for the control below it, Shift+Tab comes back;
    // Ctrl+Shift+Tab leaves it upwards; Tab itself separates columns of data.
    QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
    QWidget* next = window.focusWidget();
    ASSERT_NE(next, editor);
    EXPECT_GT(next->mapTo(&window, QPoint(0, 0)).y(), editor->mapTo(&window, QPoint(0, 0)).y())
        << "the next control is below the text";
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), editor) << "and Shift+Tab goes back into it";
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(window.focusWidget(), editor);
    EXPECT_LT(
        window.focusWidget()->mapTo(&window, QPoint(0, 0)).y(), editor->mapTo(&window, QPoint(0, 0)).y())
        << "Ctrl+Shift+Tab leaves it upwards";

    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(editor->toPlainText().contains(u'\t'));
    EXPECT_EQ(window.focusWidget(), editor);

    // Check, Auto Scale and Plot have access keys of their own, none a menu's.
    QString taken = QStringLiteral("FEAWH"); // the document window's menus
    for (B which : { B::Syntax, B::AutoScale, B::Plot }) {
        const QString title = window.button(which)->text();
        const qsizetype mark = title.indexOf(u'&');
        ASSERT_GE(mark, 0) << title.toStdString();
        const QChar key = title.at(mark + 1).toUpper();
        EXPECT_FALSE(taken.contains(key)) << title.toStdString();
        taken += key;
    }
}

TEST_F(WorkSheetWindow, TheLayoutKeepsItsPlaceAndTheKeypadWidensTheWindow)
{
    const QSize size = window.size();
    QPushButton* plot = window.button(PLWorkSheetWindow::Button::Plot);
    const QRect plotPlace = plot->geometry();
    typeInEditor(QStringLiteral("1 2\n2 4\n3 9"));
    click(PLWorkSheetWindow::Button::Syntax);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.keepAttributesButton()->isVisibleTo(&window) || plot->isEnabled());
    EXPECT_EQ(window.size(), size) << "a state change does not resize the window";
    EXPECT_EQ(plot->geometry(), plotPlace) << "nor move its buttons";

    // The keypad of the expression slot opens beside the text, which keeps its width.
    QTest::mouseClick(window.slotButton(3), Qt::LeftButton);
    QPlainTextEdit* editor = window.mainTextView();
    const int editorWidth = editor->width();
    click(PLWorkSheetWindow::Button::Palette);
    ASSERT_TRUE(window.accessories().keypadDrawerOpen());
    // The window widens through the windowing system, an event or two later; the checks
    // below say what it did not reach.
    (void)QTest::qWaitFor(
        [&] { return window.width() > size.width() && editor->width() >= editorWidth - 2; });
    EXPECT_GE(editor->width(), editorWidth - 2);
    EXPECT_GT(window.width(), size.width());
    screenshot("worksheet-keypad-beside-the-text.png");
    click(PLWorkSheetWindow::Button::Palette);
    (void)QTest::qWaitFor(
        [&] { return window.width() == size.width() && editor->width() >= editorWidth - 2; });
    EXPECT_EQ(window.width(), size.width()) << "and the window narrows again as it closes";
    EXPECT_GE(editor->width(), editorWidth - 2);
}

TEST_F(WorkSheetWindow, AFaultIsSelectedInUtf16UnitsWithItsAlert)
{
    const QString text = QStringLiteral("! \U0001F600\n1 2\n3 x");
    window.mainTextView()->setFocus();
    window.mainTextView()->insertPlainText(text);
    click(PLWorkSheetWindow::Button::Syntax);
    EXPECT_EQ(window.syntaxMark(0)->text(), QStringLiteral("NG"));
    const QTextCursor cursor = window.mainTextView()->textCursor();
    EXPECT_EQ(cursor.selectionStart(), text.indexOf(u'x'));
    EXPECT_TRUE(cursor.selectedText().startsWith(u'x'));
    EXPECT_EQ(alerts->shown().size(), 1u);
    screenshot("worksheet-fault-selected.png");
}

TEST_F(WorkSheetWindow, SwitchingSlotsShowsEachSourcesText)
{
    typeInEditor(QStringLiteral("5 6"));
    QTest::mouseClick(window.slotButton(3), Qt::LeftButton);
    EXPECT_EQ(doc.currentSource(), 3);
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("5 6"));
    EXPECT_EQ(window.mainTextView()->toPlainText(), QString());
    EXPECT_TRUE(window.button(PLWorkSheetWindow::Button::RecallExp)->isEnabled());
    EXPECT_FALSE(window.button(PLWorkSheetWindow::Button::AddFile)->isEnabled());
    QTest::mouseClick(window.slotButton(0), Qt::LeftButton);
    EXPECT_EQ(window.mainTextView()->toPlainText(), QStringLiteral("5 6"));
}

TEST_F(WorkSheetWindow, ALongCheckShowsProgressAndCancelLeavesTheSource)
{
    QFile program(testsupport::fixturePath("exp-sum-over-full-xrange.txt"));
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(program.readAll()).trimmed();
    QTest::mouseClick(window.slotButton(3), Qt::LeftButton);
    window.mainTextView()->setFocus();
    window.mainTextView()->insertPlainText(text);
    bool sawDialog = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QProgressDialog* dialog = window.progress().dialog(); dialog && dialog->isVisible()) {
            sawDialog = true;
            dialog->grab().save(testsupport::outputPath(QStringLiteral("worksheet-progress.png")));
            dialog->cancel();
        }
    });
    poll.start(50);
    click(PLWorkSheetWindow::Button::Syntax);
    poll.stop();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(source(3).fSyntaxStatus(), 3);
    EXPECT_EQ(source(3).fDataBlockStrWithoutTerm(), text);
    EXPECT_EQ(window.syntaxMark(3)->text(), QStringLiteral("-"));
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(WorkSheetWindow, AddingFilesGoesThroughTheFilePanel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("squares.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1 1\n2 4\n3 9\n");
    file.close();
    dialogs->answerNext({ path });
    click(PLWorkSheetWindow::Button::AddFile);
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_TRUE(dialogs->shown()[0].allowsMultipleSelection);
    EXPECT_TRUE(dialogs->shown()[0].nameFilters.join(' ').contains(QStringLiteral("*.csv")));
    EXPECT_EQ(window.dataName(0)->text(), QStringLiteral("squares.csv"));
    EXPECT_EQ(window.syntaxMark(0)->text(), QStringLiteral("Ok"));
    EXPECT_EQ(window.freadPopButton()->currentIndex(), 1);
    EXPECT_TRUE(window.button(PLWorkSheetWindow::Button::Plot)->isEnabled());
}

TEST_F(WorkSheetWindow, AddingALongFileKeepsTheLoopTurningUnderTheBusyCursor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray rows;
    rows.reserve(20 * 1000000);
    char line[32];
    for (int i = 0; i < 1000000; ++i)
        rows.append(line, std::snprintf(line, sizeof line, "%d.%03d\t%d\n", i / 1000, i % 1000, i % 977));
    file.write(rows);
    file.close();
    dialogs->answerNext({ path });

    // A timer that counts the loop's turns while the job runs: the job lets the loop turn
    // (windows repaint) under the busy cursor, without taking input.
    int turns = 0;
    bool busyCursor = false;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        ++turns;
        busyCursor = busyCursor || QApplication::overrideCursor() != nullptr;
        if (turns == 1)
            window.grab().save(testsupport::outputPath(QStringLiteral("worksheet-add-file-working.png")));
    });
    beat.start(5);
    click(PLWorkSheetWindow::Button::AddFile);
    beat.stop();
    EXPECT_GT(turns, 0);
    EXPECT_TRUE(busyCursor);
    EXPECT_EQ(window.progress().dialog(), nullptr) << "a progress window goes with its job";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    EXPECT_EQ(source(0).fSyntaxStatus(), 1);
    EXPECT_EQ(source(0).fTBlockCount(), 1000000);
    EXPECT_EQ(window.syntaxMark(0)->text(), QStringLiteral("Ok"));
    // The editor shows the first lines now and gives the whole text to whoever asks.
    QPlainTextEdit* editor = window.mainTextView();
    EXPECT_LT(editor->document()->blockCount(), 1000000);
    EXPECT_TRUE(editor->toPlainText().startsWith(QStringLiteral("0.000"))) << "the first line";
    EXPECT_TRUE(window.editorText().startsWith(editor->toPlainText()));
    EXPECT_EQ(window.editorText(), source(0).fDataBlockStrWithoutTerm()) << "all of it";
    screenshot("worksheet-add-file-shown.png");
}

TEST_F(WorkSheetWindow, TheDocumentControllerWritesPendingTextBeforeItSaves)
{
    typeInEditor(QStringLiteral("4 5"));
    ASSERT_EQ(source(0).fDataStatus(), 0) << "the text is still only in the editor";
    platform::DocumentController::sharedDocumentController().commitPendingEdits();
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("4 5"));
    EXPECT_EQ(window.dataName(0)->text(), QStringLiteral("data_name_A"));
}

} // namespace
