// The constants and expressions panels over a store in a temporary folder: adding,
// replacing after the question, refusing bad names and values, the cap, the reverts and
// the selection rules of the two expression lists.
#include "platform/runtime/Alerts.h"
#include "app/widgets/windows/EVResConstTextField.h"
#include "app/widgets/windows/EVResExpTableView2.h"
#include "app/widgets/windows/EVReserveConstController2.h"
#include "app/widgets/windows/EVReserveExpController2.h"
#include "shared/PLCoreDataSta.h"
#include "app/windows/PLExpressionListFilter.h"
#include "shared/PLScopedPrefs.h"
#include "WindowTestSupport.h"

#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace windowtest;

namespace {

const QStringList kPresetNames { "c", "ep0", "g", "kRad", "mu0", "pi" };

class StorePanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<PLCoreDataSta>(folder.filePath(QStringLiteral("Ploria")));
        qint64 tick = 0;
        store->setClock(
            [tick]() mutable { return QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addSecs(++tick); });
        store->expressionAndConstantPreProcess();
    }
    void TearDown() override
    {
        constants.reset();
        expressions.reset();
        store.reset();
    }

    EVReserveConstController2& constantsPanel()
    {
        if (!constants) {
            constants = std::make_unique<EVReserveConstController2>(store.get());
            constants->show();
            constants->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(constants.get()));
        }
        return *constants;
    }
    EVReserveExpController2& expressionsPanel()
    {
        if (!expressions) {
            expressions = std::make_unique<EVReserveExpController2>(store.get());
            expressions->show();
            expressions->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(expressions.get()));
        }
        return *expressions;
    }

    void enter(const QString& name, const QString& value, const QString& note = QString())
    {
        EVReserveConstController2& p = constantsPanel();
        p.newConstNameTextField->setText(name);
        p.newConstValueTextField->setText(value);
        p.newConstNoteTextField->setText(note);
    }

    QString valueOf(const QString& name)
    {
        for (const PLConstantObject* c : store->constantObjects())
            if (c->name == name)
                return c->value;
        return QString();
    }

    QStringList listedNames()
    {
        QStringList names;
        QAbstractItemModel* m = constantsPanel().constTableView->model();
        for (int row = 0; row < m->rowCount(); ++row)
            names << m->index(row, 0).data().toString();
        return names;
    }

    static QString shownText(EVReserveExpController2& p) { return p.expressionTextView->toPlainText(); }

    static void clickRow(QTableView* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    QTemporaryDir folder;
    std::unique_ptr<PLCoreDataSta> store;
    std::unique_ptr<EVReserveConstController2> constants;
    std::unique_ptr<EVReserveExpController2> expressions;
};

TEST_F(StorePanels, ANewConstantIsStoredSelectedAndTheFieldsEmptied)
{
    EVReserveConstController2& p = constantsPanel();
    EXPECT_EQ(listedNames(), kPresetNames);
    EXPECT_FALSE(p.addButton->isEnabled());
    enter(QStringLiteral("rho"), QStringLiteral("1.225"), QStringLiteral(" air density"));
    EXPECT_TRUE(p.addButton->isEnabled());
    click(p.addButton);
    EXPECT_EQ(valueOf(QStringLiteral("rho")), QStringLiteral("1.225"));
    EXPECT_TRUE(p.newConstNameTextField->text().isEmpty());
    EXPECT_TRUE(p.newConstValueTextField->text().isEmpty());
    EXPECT_TRUE(p.newConstNoteTextField->text().isEmpty());
    EXPECT_FALSE(p.addButton->isEnabled());
    const QModelIndexList selected = p.constTableView->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().data().toString(), QStringLiteral("rho"));
    EXPECT_TRUE(alerts->shown().empty());
    screenshot(&p, QStringLiteral("constants-panel"));
}

TEST_F(StorePanels, AnExistingNameIsReplacedOnlyAfterConfirmation)
{
    EVReserveConstController2& p = constantsPanel();
    enter(QStringLiteral("g"), QStringLiteral("9.8"), QStringLiteral(" rounded"));
    alerts->answerNext(1); // refuse
    click(p.addButton);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown().front().buttons.size(), 2);
    EXPECT_EQ(valueOf(QStringLiteral("g")), QStringLiteral("9.80665"));
    EXPECT_EQ(p.newConstValueTextField->text(), QStringLiteral("9.8"));
    EXPECT_EQ(p.newConstNameTextField->selectedText(), QStringLiteral("g"));

    alerts->answerNext(0); // confirm
    click(p.addButton);
    EXPECT_EQ(valueOf(QStringLiteral("g")), QStringLiteral("9.8"));
    EXPECT_TRUE(p.newConstValueTextField->text().isEmpty());
    EXPECT_EQ(store->countConstants(), 6);
}

TEST_F(StorePanels, InvalidNamesAndValuesAreRefusedWithTheirFieldSelected)
{
    struct Case {
        const char* name;
        const char* value;
        bool nameAtFault;
    };
    for (const Case& c : { Case { "two words", "1", true }, Case { "1abc", "1", true },
             Case { "", "1", true }, Case { "sin", "1", true }, Case { "kk", "1 2", false },
             Case { "kk", "abc", false }, Case { "kk", "", false } }) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.value);
        alerts->clear();
        enter(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
        EVReserveConstController2& p = constantsPanel();
        // Pressed directly: an empty field leaves the button disabled, the action must still refuse.
        p.pushAdd();
        EXPECT_EQ(alerts->shown().size(), 1u);
        EXPECT_EQ(store->countConstants(), 6);
        QLineEdit* atFault = c.nameAtFault ? static_cast<QLineEdit*>(p.newConstNameTextField)
                                           : static_cast<QLineEdit*>(p.newConstValueTextField);
        EXPECT_EQ(QApplication::focusWidget(), atFault);
        EXPECT_EQ(atFault->selectedText(), atFault->text());
        EXPECT_EQ(p.newConstNameTextField->text(), QString::fromUtf8(c.name)) << "the entered texts stay";
    }
}

TEST_F(StorePanels, ThirtyTwoConstantsAreTheMostEvenWhenAddIsPressedDirectly)
{
    for (int i = 0; i < EVReserveConstController2::kMaxConstants - 6; ++i)
        store->saveNewConstant(QStringLiteral("k%1").arg(i), QStringLiteral("1"), QString());
    EVReserveConstController2& p = constantsPanel();
    enter(QStringLiteral("extra"), QStringLiteral("2"));
    EXPECT_FALSE(p.addButton->isEnabled());
    p.pushAdd();
    EXPECT_EQ(store->countConstants(), EVReserveConstController2::kMaxConstants);
    // Replacing a stored constant adds nothing and stays possible.
    enter(QStringLiteral("k3"), QStringLiteral("5"));
    p.pushAdd();
    EXPECT_EQ(valueOf(QStringLiteral("k3")), QStringLiteral("5"));
}

TEST_F(StorePanels, RevertRestoresThePresetConstantsSortedWithoutSelection)
{
    store->saveNewConstant(QStringLiteral("A"), QStringLiteral("1"), QString());
    store->replacePrefsResConstant(QStringLiteral("pi"), QStringLiteral("3"), QString());
    EVReserveConstController2& p = constantsPanel();
    p.constTableView->selectRow(0);
    click(p.revertButton);
    EXPECT_EQ(listedNames(), kPresetNames);
    EXPECT_EQ(valueOf(QStringLiteral("pi")), QStringLiteral("3.141592654"));
    EXPECT_FALSE(p.constTableView->selectionModel()->hasSelection());
}

TEST_F(StorePanels, AClickInAnEntryFieldDeselectsTheListAndStillFocusesTheField)
{
    EVReserveConstController2& p = constantsPanel();
    p.constTableView->setFocus();
    p.constTableView->selectRow(2);
    QTest::mouseClick(p.newConstNoteTextField, Qt::LeftButton);
    EXPECT_FALSE(p.constTableView->selectionModel()->hasSelection());
    EXPECT_EQ(QApplication::focusWidget(), p.newConstNoteTextField);
}

TEST_F(StorePanels, ExpressionsPanelPreparesWithTheNewestRecentEntryShown)
{
    store->saveTempExpression(QStringLiteral("y=x\n"));
    store->saveTempExpression(QStringLiteral("y=x^2\n"));
    EVReserveExpController2& p = expressionsPanel();
    EXPECT_EQ(p.reserveArrayController->rowCount(), 3);
    EXPECT_EQ(p.tempArrayController->rowCount(), 2);
    EXPECT_FALSE(p.resTabView->selectionModel()->hasSelection());
    EXPECT_EQ(shownText(p), QStringLiteral("y=x^2\n"));
    EXPECT_FALSE(p.deleteButton->isEnabled() && p.resTabView->selectionModel()->hasSelection());
    screenshot(&p, QStringLiteral("expressions-panel"));
}

TEST_F(StorePanels, SelectionShowsOneTextAndClearsTheOtherList)
{
    store->saveTempExpression(QStringLiteral("y=x\n"));
    EVReserveExpController2& p = expressionsPanel();
    clickRow(p.resTabView, 0);
    EXPECT_FALSE(p.tempTabView->selectionModel()->hasSelection());
    EXPECT_EQ(shownText(p), store->fetchExpressionsForSelectedIndex(0));
    EXPECT_TRUE(p.deleteButton->isEnabled());
    clickRow(p.resTabView, 1, Qt::ControlModifier);
    EXPECT_EQ(p.resTabView->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(shownText(p).isEmpty());
    clickRow(p.tempTabView, 0);
    EXPECT_FALSE(p.resTabView->selectionModel()->hasSelection());
    EXPECT_EQ(shownText(p), QStringLiteral("y=x\n"));
}

TEST_F(StorePanels, RegisteringMovesARecentEntryAndSelectsIt)
{
    store->saveTempExpression(QStringLiteral("y=x\n"));
    EVReserveExpController2& p = expressionsPanel();
    clickRow(p.tempTabView, 0);
    click(p.reserveButton);
    EXPECT_EQ(p.tempArrayController->rowCount(), 0);
    ASSERT_EQ(p.reserveArrayController->rowCount(), 4);
    const QModelIndexList selected = p.resTabView->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(shownText(p), QStringLiteral("y=x\n"));
    EXPECT_EQ(QApplication::focusWidget(), p.resTabView);
}

TEST_F(StorePanels, DeletingFromTheRecentListSelectsItsFirstRemainingRow)
{
    store->saveTempExpression(QStringLiteral("a=1\n"));
    store->saveTempExpression(QStringLiteral("b=2\n"));
    store->saveTempExpression(QStringLiteral("c=3\n"));
    EVReserveExpController2& p = expressionsPanel();
    clickRow(p.tempTabView, 1);
    click(p.deleteButton);
    ASSERT_EQ(p.tempArrayController->rowCount(), 2);
    EXPECT_EQ(p.tempTabView->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(shownText(p), QStringLiteral("c=3\n"));
}

TEST_F(StorePanels, APlotWhileTheExpressionsPanelIsOpenSelectsTheNewEntry)
{
    EVReserveExpController2& p = expressionsPanel();
    clickRow(p.resTabView, 0);
    store->saveTempExpression(QStringLiteral("y=sin(x)\n"));
    EXPECT_FALSE(p.resTabView->selectionModel()->hasSelection());
    ASSERT_EQ(p.tempTabView->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(shownText(p), QStringLiteral("y=sin(x)\n"));
}

TEST_F(StorePanels, RevertRestoresTheSampleExpressions)
{
    store->saveTempExpression(QStringLiteral("y=x\n"));
    EVReserveExpController2& p = expressionsPanel();
    clickRow(p.resTabView, 0);
    click(p.deleteButton);
    EXPECT_EQ(p.reserveArrayController->rowCount(), 2);
    click(p.revertButton);
    EXPECT_EQ(p.reserveArrayController->rowCount(), 3);
    EXPECT_EQ(p.tempArrayController->rowCount(), 0);
}

} // namespace
