// The worksheet spine without widgets: typing into slots, storing into the sources, the
// binding across documents and the hook that saving calls, error selection in UTF-16
// units, reverts, and clamped record values.
#include "WorkSheetTestSupport.h"

#include "shared/PLAlerts.h"
#include "platform/runtime/Strings.h"

namespace {

using wstest::WorkSheetFixture;

class WorkSheetSpine : public WorkSheetFixture { };

TEST_F(WorkSheetSpine, TypingMarksTheSlotAndEndingStoresIt)
{
    view.editor = QStringLiteral("1 2");
    controller.textDidChange();
    EXPECT_EQ(view.marks[0].text, QStringLiteral("-"));
    EXPECT_EQ(view.marks[0].color, PLMarkColor::Red);
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_TRUE(controller.dataDirty());
    // The source takes the text only when editing ends.
    EXPECT_EQ(source(0).fDataStatus(), 0);
    EXPECT_TRUE(view.controls.remove);
    EXPECT_FALSE(view.controls.addFile);

    controller.textDidEndEditing();
    EXPECT_EQ(source(0).fDataStatus(), 1);
    EXPECT_EQ(source(0).fFilePath(), QStringLiteral("data_name_A"));
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("1 2"));
    EXPECT_EQ(view.names[0], QStringLiteral("data_name_A"));
    EXPECT_FALSE(controller.dataDirty());

    EXPECT_EQ(check(0, QStringLiteral("1 2\n2 4")), 1);
    EXPECT_EQ(view.marks[0].text, QStringLiteral("Ok"));
    EXPECT_EQ(view.marks[0].color, PLMarkColor::Blue);
}

TEST_F(WorkSheetSpine, EmptyingTheExpressionClearsItAndItsFreadItem)
{
    controller.changeData(3);
    type(QStringLiteral("x = 1"));
    controller.setFreadItem(2);
    view.editor.clear();
    controller.textDidChange();
    EXPECT_EQ(source(3).fDataStatus(), 0);
    EXPECT_EQ(view.freadItem, 0);
    EXPECT_EQ(view.marks[3].text, QStringLiteral(" "));
    EXPECT_FALSE(controller.dataDirty());
}

TEST_F(WorkSheetSpine, EditingTheSlotAValidExpressionReadsMakesItChanged)
{
    ASSERT_EQ(check(0, QStringLiteral("1 2\n2 4")), 1);
    controller.setFreadItem(1);
    expression().setFSyntaxStatus(1);
    controller.changeData(0);
    view.editor = QStringLiteral("1 2\n2 5");
    controller.textDidChange();
    EXPECT_EQ(expression().fSyntaxStatus(), 3);
    EXPECT_EQ(view.marks[3].text, QStringLiteral("-"));
}

TEST_F(WorkSheetSpine, SwitchingDocumentsStoresThePendingTextFirst)
{
    view.editor = QStringLiteral("5 6");
    controller.textDidChange();
    PloriaDoc other;
    other.presetParamRec();
    controller.setMainWindow(&other);
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("5 6"));
    EXPECT_EQ(controller.fTargetDocument(), &other);
    EXPECT_EQ(view.editor, QString());
    EXPECT_EQ(view.drawerCloses, 1);
    controller.setMainWindow(&doc);
    EXPECT_EQ(view.editor, QStringLiteral("5 6"));
}

TEST_F(WorkSheetSpine, CommitPendingEditsWritesTheTextBeforeASave)
{
    view.editor = QStringLiteral("7 8");
    controller.textDidChange();
    PloriaDoc other;
    controller.commitPendingEdits(&other);
    EXPECT_EQ(source(0).fDataStatus(), 0);
    controller.commitPendingEdits(&doc);
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("7 8"));
    EXPECT_FALSE(controller.dataDirty());
}

TEST_F(WorkSheetSpine, ClosingTheLastDocumentWindowUnbindsAndCloses)
{
    controller.mainWindowResigned(true);
    EXPECT_EQ(controller.fTargetDocument(), &doc);
    view.editor = QStringLiteral("1 1");
    controller.textDidChange();
    controller.mainWindowResigned(false);
    EXPECT_EQ(controller.fTargetDocument(), nullptr);
    EXPECT_EQ(view.windowCloses, 1);
    // The edit reached the document before the binding ended.
    EXPECT_EQ(source(0).fDataBlockStrWithoutTerm(), QStringLiteral("1 1"));

    controller.setMainWindow(&doc);
    controller.targetWindowWillClose(&doc, true);
    EXPECT_EQ(controller.fTargetDocument(), &doc);
    controller.targetWindowWillClose(&doc, false);
    EXPECT_EQ(controller.fTargetDocument(), nullptr);
}

TEST_F(WorkSheetSpine, AFaultySelectsItsRangeInUtf16UnitsAndAlerts)
{
    // The emoji takes two UTF-16 units, so a count of characters would select one too early.
    const QString text = QStringLiteral("! \U0001F600 note\n1 2\n3 x\n");
    ASSERT_EQ(check(0, text), 2);
    EXPECT_EQ(view.marks[0].text, QStringLiteral("NG"));
    EXPECT_EQ(view.selection.location, text.indexOf(u'x'));
    EXPECT_GE(view.selection.length, 1);
    EXPECT_TRUE(text.mid(view.selection.location, view.selection.length).startsWith(u'x'));
    ASSERT_FALSE(alerts->shown().empty());
}

TEST_F(WorkSheetSpine, RevertReloadsTheRecord)
{
    doc.setParamRecStr(QStringLiteral("Reverted title"), QStringLiteral("sTitle"));
    doc.setParamRecInt(0, QStringLiteral("sScaleY"));
    platform::NotificationCenter::defaultCenter().postNotification(PLRevertDocumentNotification, &doc);
    EXPECT_EQ(view.fields[std::size_t(PLWSField::Title)], QStringLiteral("Reverted title"));
    EXPECT_EQ(view.scaleTypes[1], 0);
}

TEST_F(WorkSheetSpine, ValuesReadFromAFileAreClamped)
{
    doc.setCurrentSource(7);
    doc.setParamRecInt(9, PloriaDoc::kGraphSizeKey);
    controller.loadFromParamRec();
    EXPECT_EQ(view.shownSlot, 3);
    EXPECT_EQ(view.graphSize, 1);
    view.editor = QStringLiteral("x");
    controller.textDidChange();
    controller.textDidEndEditing();
    EXPECT_EQ(source(3).fFilePath(), QStringLiteral("exp_name"));
}

TEST_F(WorkSheetSpine, AnImportStatusIsReportedOnce)
{
    doc.setParamRecInt(1, QStringLiteral("sTallyrunStatus"));
    controller.loadFromParamRec();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(
        alerts->shown()[0].title, platform::localizedString("errOnTallyrunDoc_01", "PLErrorLocalizable"));
    controller.loadFromParamRec();
    EXPECT_EQ(alerts->shown().size(), 1u);
}

TEST_F(WorkSheetSpine, EmptySlotSearchIsCyclicAndSkipsTheExpression)
{
    type(QStringLiteral("1 1"));
    EXPECT_EQ(controller.emptyDataCount(), 2);
    EXPECT_EQ(controller.searchEmptyDataIndex(), 1);
    controller.changeData(2);
    EXPECT_EQ(controller.searchEmptyDataIndex(), 1);
    type(QStringLiteral("2 2"));
    controller.changeData(1);
    type(QStringLiteral("3 3"));
    EXPECT_EQ(controller.searchEmptyDataIndex(), -1);
}

} // namespace
