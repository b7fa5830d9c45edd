// The worksheet window's auxiliary controls on a real document: a checked expression's
// results and the plot settings shown as sheets, the keypad drawer typing into the
// worksheet text, and the header pull-down at the caret.
#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/Modal.h"
#include "app/widgets/windows/PLCalcResultController.h"
#include "app/widgets/windows/PLConfigSettingController.h"
#include "language/expsource/PLExpSource.h"
#include "shared/PLScopedPrefs.h"
#include "app/widgets/windows/PLToolPalleteView.h"
#include "app/widgets/windows/PLWorkSheetAccessories.h"
#include "app/widgets/worksheet/PLWorkSheetWindow.h"
#include "document/PloriaDoc.h"
#include "WindowTestSupport.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace windowtest;

namespace {

class WorkSheetWindowAccessories : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.presetParamRec();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.controller().setMainWindow(&doc);
    }
    void checkExpression(const QString& program)
    {
        click(window.slotButton(3));
        QPlainTextEdit* editor = window.mainTextView();
        editor->setFocus();
        QTest::keyClicks(editor, program);
        ASSERT_TRUE(window.button(PLWorkSheetWindow::Button::Syntax)->isEnabled());
        click(window.button(PLWorkSheetWindow::Button::Syntax));
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    platform::ScopedScriptedFileDialogs dialogs;
    platform::ScopedScriptedModal modal;
    PloriaDoc doc;
    PLWorkSheetWindow window;
};

TEST_F(WorkSheetWindowAccessories, ResultsOfACheckedExpressionAppearInTheirSheet)
{
    checkExpression(QStringLiteral("x=<0:2:2>@y=x*2"));
    ASSERT_EQ(doc.sourceArray()[3]->fSyntaxStatus(), 1);
    QString shown;
    modal->answerNext([&](QObject& sheet) {
        auto& results = dynamic_cast<PLCalcResultController&>(sheet);
        shown = results.resultTextView->toPlainText();
        screenshot(&results, QStringLiteral("worksheet-results-sheet"));
        click(results.closeButton);
        return results.result();
    });
    ASSERT_TRUE(window.button(PLWorkSheetWindow::Button::Results)->isEnabled());
    click(window.button(PLWorkSheetWindow::Button::Results));
    EXPECT_EQ(modal->shown(), std::vector<QString> { QStringLiteral("PLCalcResult") });
    EXPECT_TRUE(shown.contains(QStringLiteral("! x=<0:2:2>@y=x*2\n")));
    // Two points from 0 to 2, in the fixed format the engine gives its columns by default.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("%symbol l\n 0.000000  0.000000\n 2.000000  4.000000\n")))
        << shown.toStdString();
}

TEST_F(WorkSheetWindowAccessories, PlotSettingsOfTheBoundDocument)
{
    checkExpression(QStringLiteral("x=<0:2:2>@y=x*2"));
    int rows = -1;
    modal->answerNext([&](QObject& sheet) {
        auto& settings = dynamic_cast<PLConfigSettingController&>(sheet);
        rows = settings.model().rowCount();
        screenshot(&settings, QStringLiteral("worksheet-plot-settings-sheet"));
        click(settings.okButton);
        return settings.result();
    });
    ASSERT_TRUE(window.button(PLWorkSheetWindow::Button::Config)->isEnabled());
    click(window.button(PLWorkSheetWindow::Button::Config));
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(doc.isDocumentEdited());
}

TEST_F(WorkSheetWindowAccessories, TheKeypadTypesIntoTheWorksheetText)
{
    click(window.slotButton(3));
    window.mainTextView()->setFocus();
    ASSERT_TRUE(window.button(PLWorkSheetWindow::Button::Palette)->isEnabled());
    click(window.button(PLWorkSheetWindow::Button::Palette));
    PLToolPalleteView* keypad = window.findChild<PLToolPalleteView*>();
    ASSERT_NE(keypad, nullptr);
    ASSERT_TRUE(keypad->isVisible());
    click(keypad->keyTitled(QStringLiteral("sqrt")));
    EXPECT_EQ(window.mainTextView()->toPlainText(), QStringLiteral("sqrt()"));
    EXPECT_EQ(window.mainTextView()->textCursor().position(), 5);
    screenshot(&window, QStringLiteral("worksheet-window-with-keypad"));
}

} // namespace
