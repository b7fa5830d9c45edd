// The worksheet's auxiliary controls over a real controller and a document: recall with and
// without registered expressions, constants, the fread target, header templates, the date
// insertion and format pull-down (which marks the document edited), help and validation.
#include "shared/PLCoreDataSta.h"
#include "app/windows/PLDateFormatMenu.h"
#include "app/worksheet/PLDateSample.h"
#include "app/windows/PLWorkSheetPopUps.h"
#include "WorkSheetTestSupport.h"

#include <unicode/locid.h>

namespace {

class FakePopUpView : public PLWorkSheetPopUpView {
public:
    void setRecallItems(const std::vector<PLRecallEntry>& e) override { recall = e; }
    void setConstantItems(const QStringList& t) override { constants = t; }
    void setDateFormatItems(const QStringList& titles, int checked) override
    {
        dateTitles = titles;
        checkedIndex = checked;
    }
    void insertEditorText(const QString& text, qsizetype caretInText) override
    {
        editor->replace(selectionStart, selectionLength, text);
        caret = selectionStart + caretInText;
        selectionStart = caret;
        selectionLength = 0;
    }
    QString editorSelection() const override { return editor->mid(selectionStart, selectionLength); }
    void openHelpAnchor(const QString& anchor) override { openedAnchors << anchor; }

    QString* editor = nullptr;
    qsizetype selectionStart = 0;
    qsizetype selectionLength = 0;
    qsizetype caret = 0;
    std::vector<PLRecallEntry> recall;
    QStringList constants;
    QStringList dateTitles;
    int checkedIndex = -2;
    QStringList openedAnchors;
};

class WorkSheetPopUpsTest : public wstest::WorkSheetFixture {
protected:
    void SetUp() override
    {
        WorkSheetFixture::SetUp();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        store = std::make_unique<PLCoreDataSta>(dir.filePath(QStringLiteral("Ploria")));
        store->expressionAndConstantPreProcess();
        popUpView.editor = &view.editor;
    }
    void TearDown() override
    {
        PLDateSample::setClock({});
        WorkSheetFixture::TearDown();
    }
    void selectSlot(int slot) { controller.changeData(slot); }

    std::unique_ptr<PLCoreDataSta> store;
    FakePopUpView popUpView;
    PLWorkSheetPopUps popUps { controller, view, popUpView };
};

TEST_F(WorkSheetPopUpsTest, RecallingAHistoryEntryWithoutRegisteredExpressionsChecksExactlyIt)
{
    for (const PLExpressionObject* e : store->expressionObjects())
        store->removeExpression(e->id);
    store->saveTempExpression(QStringLiteral("x=<0:1:1>@y=x"));
    store->saveTempExpression(QStringLiteral("x=<0:2:2>@y=x*2"));
    selectSlot(3);
    popUps.setExpToPopUp();
    ASSERT_EQ(popUpView.recall.size(), 2u);
    popUps.recallExp(popUpView.recall.back().position);
    EXPECT_EQ(view.editor, QStringLiteral("x=<0:1:1>@y=x"));
    EXPECT_EQ(expression().fDataBlockStrWithoutTerm(), QStringLiteral("x=<0:1:1>@y=x"));
    EXPECT_EQ(expression().fFilePath(), QStringLiteral("exp_name"));
    EXPECT_EQ(expression().fDataStatus(), 1);
    EXPECT_EQ(expression().fSyntaxStatus(), 1);
    EXPECT_EQ(view.freadItem, 0);
    EXPECT_TRUE(doc.isDocumentEdited());
}

TEST_F(WorkSheetPopUpsTest, RecallWithRegisteredExpressionsSkipsTheSeparator)
{
    store->saveTempExpression(QStringLiteral("x=<0:2:2>@y=x*2"));
    selectSlot(3);
    popUps.setExpToPopUp();
    ASSERT_EQ(popUpView.recall.size(), 5u);
    EXPECT_TRUE(popUpView.recall[3].isSeparator());
    popUps.recallExp(popUpView.recall[4].position);
    EXPECT_EQ(expression().fDataBlockStrWithoutTerm(), QStringLiteral("x=<0:2:2>@y=x*2"));
    // A failing program is marked as an error.
    store->saveTempExpression(QStringLiteral("y=zz("));
    popUps.setExpToPopUp();
    popUps.recallExp(popUpView.recall[4].position);
    EXPECT_EQ(expression().fSyntaxStatus(), 2);
    // Recall belongs to the expression source only.
    selectSlot(0);
    popUps.recallExp(0);
    EXPECT_TRUE(source(0).fDataBlockStrWithoutTerm().isEmpty());
}

TEST_F(WorkSheetPopUpsTest, AConstantsNameReplacesTheSelection)
{
    selectSlot(3);
    view.editor = QStringLiteral("y=2*SEL");
    popUpView.selectionStart = 4;
    popUpView.selectionLength = 3;
    popUps.setConstToPopUp();
    ASSERT_EQ(popUpView.constants.size(), 6);
    EXPECT_EQ(popUpView.constants.last(), QStringLiteral("pi(3.141592654) circle ratio"));
    popUps.selectConst(5);
    EXPECT_EQ(view.editor, QStringLiteral("y=2*pi"));
    EXPECT_EQ(popUpView.caret, 6);
}

TEST_F(WorkSheetPopUpsTest, FreadTargetItems)
{
    popUps.selectFreadTarget(2);
    EXPECT_EQ(expression().fFreadTarget().get(), &source(1));
    EXPECT_FALSE(expression().fUseExternal());
    EXPECT_TRUE(doc.isDocumentEdited());
    popUps.selectFreadTarget(4);
    EXPECT_EQ(expression().fFreadTarget(), nullptr);
    EXPECT_TRUE(expression().fUseExternal());
    EXPECT_EQ(view.freadItem, 4);
    popUps.selectFreadTarget(0);
    EXPECT_EQ(expression().fFreadTarget(), nullptr);
    EXPECT_FALSE(expression().fUseExternal());
}

TEST_F(WorkSheetPopUpsTest, HeaderTemplatesInsertForTheirSlotsOnly)
{
    selectSlot(3);
    view.editor = QStringLiteral("x=<0:1:1>\n");
    popUpView.selectionStart = view.editor.size();
    popUps.selectHeader(PLHeaderTemplates::Data);
    EXPECT_EQ(view.editor, QStringLiteral("x=<0:1:1>\n%data\n 1 2\n%end\n"));
    EXPECT_TRUE(view.editor.mid(popUpView.caret).startsWith(QStringLiteral("%end")));
    popUps.selectHeader(PLHeaderTemplates::Histogram);
    EXPECT_FALSE(view.editor.contains(QStringLiteral("HISTOGRAM")));
    EXPECT_FALSE(popUps.validateMenuItem(PLWorkSheetMenuItem::Header, true, PLHeaderTemplates::Histogram));
    EXPECT_TRUE(popUps.validateMenuItem(PLWorkSheetMenuItem::Header, true, PLHeaderTemplates::Format));
    selectSlot(1);
    EXPECT_TRUE(popUps.validateMenuItem(PLWorkSheetMenuItem::Header, true, PLHeaderTemplates::Histogram));
    EXPECT_FALSE(popUps.validateMenuItem(PLWorkSheetMenuItem::Header, true, PLHeaderTemplates::External));
    EXPECT_FALSE(popUps.validateMenuItem(PLWorkSheetMenuItem::Header, false, PLHeaderTemplates::Histogram));
}

TEST_F(WorkSheetPopUpsTest, DateInsertionUsesTheSourcesFormatAndAFixedClock)
{
    PLDateSample::setClock([] { return QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), Qt::LocalTime); });
    selectSlot(0);
    source(0).setFDateAndTimeFormatItem(7);
    view.editor = QStringLiteral("XDATE DAY\n");
    popUpView.selectionStart = view.editor.size();
    popUps.putDateAndTime();
    EXPECT_EQ(view.editor, QStringLiteral("XDATE DAY\n Feb-03-26"));
    source(0).setFDateAndTimeFormatItem(0);
    popUps.putDateAndTime();
    EXPECT_EQ(view.editor, QStringLiteral("XDATE DAY\n Feb-03-2626/02/03-04:05:06"));
    EXPECT_EQ(view.dateFormat, QStringLiteral("26/02/03-04:05:06"));
}

TEST_F(WorkSheetPopUpsTest, ChoosingADateFormatChecksItAndMarksTheDocumentEdited)
{
    selectSlot(1);
    doc.updateChangeCount(platform::ChangeKind::Cleared);
    popUps.setDateAndTimeFormatToPopUp();
    EXPECT_EQ(popUpView.dateTitles.size(), 9);
    EXPECT_EQ(
        popUpView.checkedIndex, PLDateFormatMenu::indexOfFormatItem(source(1).fDateAndTimeFormatItem()));
    popUps.selectDateAndTimeFormat(12); // format item 22
    EXPECT_EQ(source(1).fDateAndTimeFormatItem(), 22);
    EXPECT_TRUE(doc.isDocumentEdited());
    popUps.setDateAndTimeFormatToPopUp();
    EXPECT_EQ(popUpView.checkedIndex, 12);
    source(1).setFDateAndTimeFormatItem(40);
    popUps.setDateAndTimeFormatToPopUp();
    EXPECT_EQ(popUpView.checkedIndex, -1);
}

TEST_F(WorkSheetPopUpsTest, HelpOpensTheAnchorOfTheSelectionOrOfTheSourceKind)
{
    selectSlot(0);
    view.editor = QStringLiteral("DT 1.0\n");
    popUps.doOpenHelpBook();
    popUpView.selectionLength = 2;
    popUps.doOpenHelpBook();
    selectSlot(3);
    popUpView.selectionLength = 0;
    popUps.doOpenHelpBook();
    EXPECT_EQ(popUpView.openedAnchors, (QStringList { "SYD", "HE04", "SYE" }));
}

TEST_F(WorkSheetPopUpsTest, SaveItemsNeedTextOrAFilledSource)
{
    selectSlot(0);
    EXPECT_FALSE(popUps.validateMenuItem(PLWorkSheetMenuItem::SaveData, true));
    view.editor = QStringLiteral("1 2");
    controller.textDidChange();
    EXPECT_TRUE(popUps.validateMenuItem(PLWorkSheetMenuItem::SaveAsTextFile, true));
    EXPECT_FALSE(popUps.validateMenuItem(PLWorkSheetMenuItem::SaveAsTextFile, false));
    EXPECT_TRUE(popUps.validateMenuItem(PLWorkSheetMenuItem::Other, true));
    EXPECT_EQ(PLWorkSheetPopUps::paletteItemTitleKey(true), QStringLiteral("menu_item0201"));
}

} // namespace
