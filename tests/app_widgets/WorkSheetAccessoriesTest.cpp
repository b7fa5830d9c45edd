// The worksheet's auxiliary controls over buttons and a real editor: pull-downs refilled when they open,
// templates and constants inserted at the caret, the result and plot-settings sheets run
// modally on the worksheet, the keypad drawer and context help.
#include "../app/WorkSheetTestSupport.h"

#include "app/widgets/EVManReader.h"
#include "platform/runtime/Modal.h"
#include "shared/PLCoreDataSta.h"
#include "app/widgets/windows/PLMainTextView.h"
#include "app/widgets/windows/PLToolPalleteView.h"
#include "app/widgets/windows/PLWorkSheetAccessories.h"
#include "WindowTestSupport.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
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
        auto* row = new QHBoxLayout;
        auto button = [&](const char* title) {
            auto* b = new QPushButton(QString::fromLatin1(title), &window);
            row->addWidget(b);
            return b;
        };
        PLWorkSheetAccessories::Buttons buttons;
        buttons.recallExpPopButton = button("Recall");
        buttons.constPopButton = button("Constants");
        buttons.headerPopButton = button("Header");
        buttons.dateAndTimeFormatPopButton = button("Date Format");
        buttons.putDateAndTimeButton = button("Date");
        buttons.resultsButton = button("Results...");
        buttons.configButton = button("Plot Settings...");
        buttons.paletteButton = button("Keypad");
        buttons.openHelpBookButton = button("?");
        layout->addLayout(row);
        editor = new PLMainTextView(&window);
        strip = new PLWorkSheetAccessories(controller, view, editor, buttons, &window);
        layout->addWidget(strip->toolPalleteDrawer());
        layout->addWidget(editor);
        b = strip->buttons();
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
    PLWorkSheetAccessories::Buttons b;
    QStringList anchors;
};

TEST_F(WorkSheetAccessoriesTest, TheRecallPullDownIsRefilledEachTimeItOpens)
{
    controller.changeData(3);
    EXPECT_EQ(openPullDown(b.recallExpPopButton).size(), 3);
    store->saveTempExpression(QStringLiteral("x=<0:1:1>@y=x"));
    const QStringList titles = openPullDown(b.recallExpPopButton);
    ASSERT_EQ(titles.size(), 5);
    EXPECT_EQ(titles.at(3), QStringLiteral("---"));
    b.recallExpPopButton->menu()->actions().at(4)->trigger();
    EXPECT_EQ(expression().fDataBlockStrWithoutTerm(), QStringLiteral("x=<0:1:1>@y=x"));
}

TEST_F(WorkSheetAccessoriesTest, HeaderAndConstantItemsInsertAtTheCaret)
{
    controller.changeData(3);
    editor->setPlainText(QStringLiteral("y=2*\n"));
    QTextCursor c = editor->textCursor();
    c.setPosition(4);
    editor->setTextCursor(c);
    openPullDown(b.constPopButton);
    item(b.constPopButton, QStringLiteral("pi(3.141592654) circle ratio"))->trigger();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("y=2*pi\n"));
    EXPECT_EQ(editor->textCursor().position(), 6);

    c.setPosition(editor->toPlainText().size());
    editor->setTextCursor(c);
    openPullDown(b.headerPopButton);
    QAction* data = item(b.headerPopButton, QStringLiteral("%data"));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isEnabled());
    EXPECT_FALSE(item(b.headerPopButton, QStringLiteral("SCATTER"))->isEnabled());
    data->trigger();
    EXPECT_TRUE(
        editor->toPlainText().mid(editor->textCursor().position()).startsWith(QStringLiteral("%end")));
}

TEST_F(WorkSheetAccessoriesTest, TheDatePullDownChecksTheSourcesFormat)
{
    controller.changeData(0);
    source(0).setFDateAndTimeFormatItem(6);
    const QStringList titles = openPullDown(b.dateAndTimeFormatPopButton);
    ASSERT_EQ(titles.size(), 18);
    EXPECT_TRUE(b.dateAndTimeFormatPopButton->menu()->actions().at(6)->isChecked());
    b.dateAndTimeFormatPopButton->menu()->actions().at(12)->trigger();
    EXPECT_EQ(source(0).fDateAndTimeFormatItem(), 23);
}

TEST_F(WorkSheetAccessoriesTest, ResultAndPlotSettingsRunAsSheetsOnTheWorksheet)
{
    modal->answerNext(0);
    modal->answerNext(0);
    b.resultsButton->setEnabled(true);
    b.configButton->setEnabled(true);
    click(b.resultsButton);
    click(b.configButton);
    EXPECT_EQ(modal->shown(),
        (std::vector<QString> { QStringLiteral("PLCalcResult"), QStringLiteral("PLConfigSetting") }));
    EXPECT_EQ(modal->sheets(), (std::vector<bool> { true, true }));
}

TEST_F(WorkSheetAccessoriesTest, TheKeypadDrawerAndContextHelp)
{
    b.paletteButton->setEnabled(true);
    click(b.paletteButton);
    EXPECT_TRUE(strip->keypadDrawerOpen());
    controller.changeData(0);
    editor->setPlainText(QStringLiteral("DT 1.0\n1 2\n"));
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    c.setPosition(2, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    click(b.openHelpBookButton);
    EXPECT_EQ(anchors, QStringList { QStringLiteral("HE04") });
    screenshot(&window, QStringLiteral("worksheet-accessories"));
    click(b.paletteButton);
    EXPECT_FALSE(strip->keypadDrawerOpen());
}

} // namespace

namespace {

TEST_F(WorkSheetAccessoriesTest, ContextHelpOpensTheManualReaderAtTheAnchor)
{
    strip->setHelpOpener({});
    controller.changeData(0);
    editor->setPlainText(QStringLiteral("%label \"a\"\n1 2\n"));
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    c.setPosition(6, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    click(b.openHelpBookButton);
    EVManReader* reader = EVManReader::sharedEVManReader();
    EXPECT_TRUE(reader->currentFile().endsWith(QStringLiteral("/Data Texts.html")))
        << reader->currentFile().toStdString();
    EXPECT_TRUE(reader->isVisible());
    reader->close();
}

} // namespace
