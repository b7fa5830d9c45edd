// The auxiliary controls' operations. Each works on the bound document and its current
// slot; without a bound document they do nothing.
#include "app/windows/PLWorkSheetPopUps.h"

#include "app/windows/PLDateFormatMenu.h"
#include "app/windows/PLHelpAnchors.h"
#include "app/worksheet/PLWorkSheetController.h"
#include "app/worksheet/PLWorkSheetView.h"
#include "document/PloriaDoc.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"
#include "shared/PLCoreDataSta.h"

PLWorkSheetPopUps::PLWorkSheetPopUps(
    PLWorkSheetController& controller, PLWorkSheetView& view, PLWorkSheetPopUpView& popUps)
    : controller_(controller)
    , view_(view)
    , popUps_(popUps)
{
}

int PLWorkSheetPopUps::currentSlot() const
{
    const PloriaDoc* doc = controller_.fTargetDocument();
    return doc ? int(std::clamp<qint64>(doc->currentSource(), 0, PloriaDoc::kExpressionSlot)) : 0;
}

void PLWorkSheetPopUps::setExpToPopUp()
{
    QStringList registered, history;
    if (gCoreData)
        gCoreData->fetchExpNamesForPopUpMenuTo(registered, history);
    popUps_.setRecallItems(PLRecallMenu::entries(registered, history));
}

void PLWorkSheetPopUps::setConstToPopUp()
{
    popUps_.setConstantItems(gCoreData ? gCoreData->fetchConstantForPopUpMenu() : QStringList());
}

void PLWorkSheetPopUps::setDateAndTimeFormatToPopUp()
{
    const PloriaDoc* doc = controller_.fTargetDocument();
    int checked = -1;
    if (doc) {
        const std::shared_ptr<PLDataSource> source = doc->sourceArray().at(std::size_t(currentSlot()));
        if (source)
            checked = PLDateFormatMenu::indexOfFormatItem(source->fDateAndTimeFormatItem());
    }
    popUps_.setDateFormatItems(PLDateFormatMenu::addedItemTitles(), checked);
}

void PLWorkSheetPopUps::recallExp(int position)
{
    PloriaDoc* doc = controller_.fTargetDocument();
    if (!doc || !gCoreData || currentSlot() != PloriaDoc::kExpressionSlot)
        return;
    const QString text = gCoreData->fetchExpressionsForSelectedIndex(position);
    if (text.isEmpty())
        return;
    const std::shared_ptr<PLDataSource> source = doc->sourceArray().at(PloriaDoc::kExpressionSlot);
    if (!source)
        return;
    source->setFDataStatus(1);
    source->setFFilePath(QStringLiteral("exp_name"));
    source->setFDataBlockStrWithTerm(text);
    view_.showSourceText(source.get());
    controller_.setDataDirty(true);
    // The check stores the text, marks the slot and the document, sets the fread item by
    // the program's use of fread and, when it passes, clears and auto-scales the axes.
    controller_.syntaxCheck(PLWSSender::Controller);
}

void PLWorkSheetPopUps::selectConst(int index)
{
    if (!gCoreData || !controller_.fTargetDocument())
        return;
    const QString name = gCoreData->fetchConstantForSelectedIndex(index);
    if (!name.isEmpty())
        popUps_.insertEditorText(name, name.size());
}

void PLWorkSheetPopUps::selectFreadTarget(int item)
{
    PloriaDoc* doc = controller_.fTargetDocument();
    if (!doc)
        return;
    const PLDocSourceArray sources = doc->sourceArray();
    auto* expression = dynamic_cast<PLExpSource*>(sources.at(PloriaDoc::kExpressionSlot).get());
    if (!expression)
        return;
    if (item >= 1 && item <= 3) {
        expression->setFFreadTarget(sources.at(std::size_t(item - 1)));
        expression->setFUseExternal(false);
    } else {
        expression->setFFreadTarget(nullptr);
        expression->setFUseExternal(item == 4);
    }
    controller_.setFreadItem(item);
    doc->updateChangeCount(platform::ChangeKind::Done);
}

void PLWorkSheetPopUps::selectHeader(PLHeaderTemplates::Id id)
{
    if (!controller_.fTargetDocument() || !PLHeaderTemplates::enabledForSlot(id, currentSlot()))
        return;
    QString inserted;
    const qsizetype caret = PLHeaderTemplates::insert(id, inserted, 0);
    popUps_.insertEditorText(inserted, caret);
}

void PLWorkSheetPopUps::putDateAndTime()
{
    PloriaDoc* doc = controller_.fTargetDocument();
    if (!doc)
        return;
    const std::shared_ptr<PLDataSource> source = doc->sourceArray().at(std::size_t(currentSlot()));
    if (!source)
        return;
    QString text = controller_.dispDateAndTimeFormatOfDataSource(*source, true);
    // A leading blank keeps a month name from running into a preceding word.
    if (!text.isEmpty() && text.at(0) >= u'A' && text.at(0) <= u'Z')
        text.prepend(u' ');
    if (!text.isEmpty())
        popUps_.insertEditorText(text, text.size());
}

void PLWorkSheetPopUps::selectDateAndTimeFormat(int index)
{
    PloriaDoc* doc = controller_.fTargetDocument();
    if (!doc || index < 1 || index > PLDateFormatMenu::kLastIndex)
        return;
    const std::shared_ptr<PLDataSource> source = doc->sourceArray().at(std::size_t(currentSlot()));
    if (!source)
        return;
    source->setFDateAndTimeFormatItem(PLDateFormatMenu::formatItemOfIndex(index));
    controller_.dispDateAndTimeFormatOfDataSource(*source, true);
    // The format item is saved with the source; a change that did not mark the document
    // would be lost when it is closed.
    doc->updateChangeCount(platform::ChangeKind::Done);
}

QString PLWorkSheetPopUps::helpAnchor() const
{
    return PLHelpAnchors::anchorForSelection(
        popUps_.editorSelection(), currentSlot() == PloriaDoc::kExpressionSlot);
}

void PLWorkSheetPopUps::doOpenHelpBook()
{
    popUps_.openHelpAnchor(helpAnchor());
}

bool PLWorkSheetPopUps::validateMenuItem(
    PLWorkSheetMenuItem item, bool worksheetVisible, std::optional<PLHeaderTemplates::Id> header) const
{
    if (!worksheetVisible)
        return false;
    const PloriaDoc* doc = controller_.fTargetDocument();
    switch (item) {
    case PLWorkSheetMenuItem::SaveAsTextFile:
    case PLWorkSheetMenuItem::SaveData: {
        if (controller_.dataDirty() && view_.editorLength() > 0)
            return true;
        const std::shared_ptr<PLDataSource> source
            = doc ? doc->sourceArray().at(std::size_t(currentSlot())) : nullptr;
        return source && source->fDataStatus() != 0;
    }
    case PLWorkSheetMenuItem::AddFile:
        return controller_.controls().addFile;
    case PLWorkSheetMenuItem::DoResults:
        return controller_.controls().results;
    case PLWorkSheetMenuItem::DispPalette:
        return controller_.controls().palette;
    case PLWorkSheetMenuItem::Header:
        return !header || PLHeaderTemplates::enabledForSlot(*header, currentSlot());
    case PLWorkSheetMenuItem::Other:
        break;
    }
    return true;
}

QString PLWorkSheetPopUps::paletteItemTitleKey(bool drawerOpen)
{
    return drawerOpen ? QStringLiteral("menu_item0201") : QStringLiteral("menu_item0202");
}
