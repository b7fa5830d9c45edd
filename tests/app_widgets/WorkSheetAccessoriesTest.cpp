// The worksheet's accessory strip with a real editor: pull-downs refilled when they open,
// templates and constants inserted at the caret, the result and plot-settings sheets run
// modally on the worksheet, the keypad drawer and context help.
#include "../app/WorkSheetTestSupport.h"

#include "Modal.h"
#include "PLCoreDataSta.h"
#include "PLMainTextView.h"
#include "PLToolPalleteView.h"
#include "PLWorkSheetAccessories.h"
#include "WindowTestSupport.h"

#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

using namespace windowtest;

namespace {

class WorkSheetAccessoriesTest : public wstest::WorkSheetFixture {
protected:
    void SetUp() override
    {
        WorkSheetFixture::SetUp();
        store = std::make_unique<PLCoreDataSta>(dir.filePath(QStringLiteral("Ploria")));
        store->expressionAndConstantPreProcess();
        auto* layout = new QVBoxLayout(&window);
        editor = new PLMainTextView(&window);
        strip = new PLWorkSheetAccessories(controller, view, editor, &window);
        layout->addWidget(strip);
        layout->addWidget(editor);
        strip->applyControls(controller.controls());
        strip->setHelpOpener([this](const QString& anchor) { anchors << anchor; });
        window.resize(720, 420);
        window.show();
    }

    // Opens a pull-down as a click does and answers the titles it showed.
    QStringList openPullDown(QPushButton* button)
    {
        QStringList titles;
        QTimer::singleShot(0, [&] {
            for (QAction* a : button->menu()->actions())
                titles << (a->isSeparator() ? QStringLiteral("---") : a->text());
            button->menu()->hide();
        });
        button->setEnabled(true);
        click(button);
        return titles;
    }
    QAction* item(QPushButton* button, const QString& title)
    {
        for (QAction* a : button->menu()->actions())
            if (a->text() == title)
                return a;
        return nullptr;
    }

    std::unique_ptr<PLCoreDataSta> store;
    platform::ScopedScriptedModal modal;
    QWidget window;
    PLMainTextView* editor = nullptr;
    PLWorkSheetAccessories* strip = nullptr;
    QStringList anchors;
};

TEST_F(WorkSheetAccessoriesTest, TheRecallPullDownIsRefilledEachTimeItOpens)
{
    controller.changeData(3);
    EXPECT_EQ(openPullDown(strip->recallExpPopButton).size(), 3);
    store->saveTempExpression(QStringLiteral("x=<0:1:1>@y=x"));
    const QStringList titles = openPullDown(strip->recallExpPopButton);
    ASSERT_EQ(titles.size(), 5);
    EXPECT_EQ(titles.at(3), QStringLiteral("---"));
    strip->recallExpPopButton->menu()->actions().at(4)->trigger();
    EXPECT_EQ(expression().fDataBlockStrWithoutTerm(), QStringLiteral("x=<0:1:1>@y=x"));
}

TEST_F(WorkSheetAccessoriesTest, HeaderAndConstantItemsInsertAtTheCaret)
{
    controller.changeData(3);
    editor->setPlainText(QStringLiteral("y=2*\n"));
    QTextCursor c = editor->textCursor();
    c.setPosition(4);
    editor->setTextCursor(c);
    openPullDown(strip->constPopButton);
    item(strip->constPopButton, QStringLiteral("pi(3.141592654) circle ratio"))->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("y=2*pi\n"));
    EXPECT_EQ(editor->textCursor().position(), 6);

    c.setPosition(editor->toPlainText().size());
    editor->setTextCursor(c);
    openPullDown(strip->headerPopButton);
    QAction* data = item(strip->headerPopButton, QStringLiteral("%data"));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isEnabled());
    EXPECT_FALSE(item(strip->headerPopButton, QStringLiteral("SCATTER"))->isEnabled());
    data->trigger();
    EXPECT_TRUE(
        editor->toPlainText().mid(editor->textCursor().position()).startsWith(QStringLiteral("%end")));
}

TEST_F(WorkSheetAccessoriesTest, TheDatePullDownChecksTheSourcesFormat)
{
    controller.changeData(0);
    source(0).setFDateAndTimeFormatItem(6);
    const QStringList titles = openPullDown(strip->dateAndTimeFormatPopButton);
    ASSERT_EQ(titles.size(), 18);
    EXPECT_TRUE(strip->dateAndTimeFormatPopButton->menu()->actions().at(6)->isChecked());
    strip->dateAndTimeFormatPopButton->menu()->actions().at(12)->trigger();
    EXPECT_EQ(source(0).fDateAndTimeFormatItem(), 23);
}

TEST_F(WorkSheetAccessoriesTest, ResultAndPlotSettingsRunAsSheetsOnTheWorksheet)
{
    modal->answerNext(0);
    modal->answerNext(0);
    strip->resultsButton->setEnabled(true);
    strip->configButton->setEnabled(true);
    click(strip->resultsButton);
    click(strip->configButton);
    EXPECT_EQ(modal->shown(),
        (std::vector<QString> { QStringLiteral("PLCalcResult"), QStringLiteral("PLConfigSetting") }));
    EXPECT_EQ(modal->sheets(), (std::vector<bool> { true, true }));
}

TEST_F(WorkSheetAccessoriesTest, TheKeypadDrawerAndContextHelp)
{
    strip->paletteButton->setEnabled(true);
    click(strip->paletteButton);
    EXPECT_TRUE(strip->keypadDrawerOpen());
    controller.changeData(0);
    editor->setPlainText(QStringLiteral("DT 1.0\n1 2\n"));
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    click(strip->openHelpBookButton);
    EXPECT_EQ(anchors, QStringList { QStringLiteral("HE04") });
    screenshot(&window, QStringLiteral("worksheet-accessories"));
    click(strip->paletteButton);
    EXPECT_FALSE(strip->keypadDrawerOpen());
}

} // namespace
