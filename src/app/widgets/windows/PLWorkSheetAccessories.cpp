// The pull-downs' menus and the buttons' actions. Pull-down items carry what they stand
// for (a store position, a constant's index, a template, a format index), so equal titles
// stay separate items and no localized title decides anything.
#include "app/widgets/windows/PLWorkSheetAccessories.h"

#include "app/shell/PLHelpBook.h"
#include "app/widgets/EVManReader.h"
#include "app/widgets/windows/PLCalcResultController.h"
#include "app/widgets/windows/PLConfigSettingController.h"
#include "app/widgets/windows/PLMainTextView.h"
#include "app/widgets/windows/PLToolPalleteView.h"
#include "app/widgets/windows/PLWindowSeams.h"
#include "app/worksheet/PLWorkSheetController.h"
#include "platform/runtime/ResourceFolder.h"

#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The fixed items of the date pull-down: the patterns of format items 0 to 8.
const QStringList kFixedDateItems { QStringLiteral("yy/MM/dd-HH:mm:ss"), QStringLiteral("yy/MM/dd-HH:mm"),
    QStringLiteral("yy/MM/dd"), QStringLiteral("yyyy/MM/dd-HH:mm:ss"), QStringLiteral("yyyy/MM/dd-HH:mm"),
    QStringLiteral("yyyy/MM/dd"), QStringLiteral("dd-MMM-yy"), QStringLiteral("MMM-dd-yy"),
    QStringLiteral("MMM-dd-yy") };

} // namespace

PLWorkSheetAccessories::PLWorkSheetAccessories(PLWorkSheetController& controller, PLWorkSheetView& view,
    PLMainTextView* editor, const Buttons& buttons, QWidget* window)
    : QObject(window)
    , controller_(controller)
    , editor_(editor)
    , buttons_(buttons)
    , window_(window)
    , popUps_(controller, view, *this)
{
    const Buttons& b = buttons_;
    for (QPushButton* button : { b.recallExpPopButton, b.constPopButton, b.headerPopButton,
             b.dateAndTimeFormatPopButton, b.putDateAndTimeButton, b.resultsButton, b.configButton,
             b.paletteButton, b.openHelpBookButton }) {
        // The worksheet text keeps the focus, so context help and insertions see its
        // selection and the keypad's keys reach it.
        if (button)
            button->setFocusPolicy(Qt::NoFocus);
    }
    // A window that keeps its own keypad drawer hands over no keypad button.
    if (b.paletteButton) {
        toolPalleteDrawer_ = new QWidget(window);
        toolPalleteDrawer_->setObjectName(QStringLiteral("toolPalleteDrawer"));
        auto* drawerLayout = new QVBoxLayout(toolPalleteDrawer_);
        drawerLayout->setContentsMargins(0, 0, 0, 0);
        keypad_ = new PLToolPalleteView(toolPalleteDrawer_);
        drawerLayout->addWidget(keypad_);
        toolPalleteDrawer_->hide();
        connect(b.paletteButton, &QPushButton::clicked, this, &PLWorkSheetAccessories::dispPalette);
    }

    recallMenu_ = pullDown(b.recallExpPopButton, [this] { popUps_.setExpToPopUp(); });
    constMenu_ = pullDown(b.constPopButton, [this] { popUps_.setConstToPopUp(); });
    headerMenu_ = pullDown(b.headerPopButton, [this] {
        for (QAction* action : headerMenu_->actions())
            action->setEnabled(popUps_.validateMenuItem(
                PLWorkSheetMenuItem::Header, true, PLHeaderTemplates::Id(action->data().toInt())));
    });
    dateMenu_ = pullDown(b.dateAndTimeFormatPopButton, [this] { popUps_.setDateAndTimeFormatToPopUp(); });
    for (const PLHeaderTemplates::Template& t : PLHeaderTemplates::templates())
        headerMenu_->addAction(t.title)->setData(int(t.id));
    connect(
        recallMenu_, &QMenu::triggered, this, [this](QAction* a) { popUps_.recallExp(a->data().toInt()); });
    connect(
        constMenu_, &QMenu::triggered, this, [this](QAction* a) { popUps_.selectConst(a->data().toInt()); });
    connect(headerMenu_, &QMenu::triggered, this,
        [this](QAction* a) { popUps_.selectHeader(PLHeaderTemplates::Id(a->data().toInt())); });
    connect(dateMenu_, &QMenu::triggered, this,
        [this](QAction* a) { popUps_.selectDateAndTimeFormat(a->data().toInt()); });
    if (b.putDateAndTimeButton)
        connect(b.putDateAndTimeButton, &QPushButton::clicked, this, [this] { popUps_.putDateAndTime(); });
    if (b.resultsButton)
        connect(b.resultsButton, &QPushButton::clicked, this, &PLWorkSheetAccessories::doResults);
    if (b.configButton)
        connect(b.configButton, &QPushButton::clicked, this, &PLWorkSheetAccessories::pushConfigButton);
    if (b.openHelpBookButton)
        connect(b.openHelpBookButton, &QPushButton::clicked, this, [this] { popUps_.doOpenHelpBook(); });
}

QMenu* PLWorkSheetAccessories::pullDown(QPushButton* button, std::function<void()> beforeOpen)
{
    auto* menu = new QMenu(button ? static_cast<QWidget*>(button) : window_);
    if (button)
        button->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, std::move(beforeOpen));
    return menu;
}

void PLWorkSheetAccessories::setRecallItems(const std::vector<PLRecallEntry>& entries)
{
    recallMenu_->clear();
    for (const PLRecallEntry& entry : entries) {
        if (entry.isSeparator())
            recallMenu_->addSeparator();
        else
            recallMenu_->addAction(entry.title)->setData(entry.position);
    }
}

void PLWorkSheetAccessories::setConstantItems(const QStringList& titles)
{
    constMenu_->clear();
    for (int i = 0; i < titles.size(); ++i)
        constMenu_->addAction(titles.at(i))->setData(i);
}

void PLWorkSheetAccessories::setDateFormatItems(const QStringList& addedTitles, int checkedIndex)
{
    dateMenu_->clear();
    const QStringList titles = kFixedDateItems + addedTitles;
    for (int i = 0; i < titles.size(); ++i) {
        const int index = i + 1;
        QAction* action = dateMenu_->addAction(titles.at(i));
        action->setData(index);
        action->setCheckable(true);
        action->setChecked(index == checkedIndex);
    }
}

void PLWorkSheetAccessories::insertEditorText(const QString& text, qsizetype caret)
{
    if (!editor_ || !editor_->finishFilling())
        return;
    QTextCursor cursor = editor_->textCursor();
    const int start = std::min(cursor.position(), cursor.anchor());
    cursor.insertText(text);
    cursor.setPosition(start + int(std::clamp<qsizetype>(caret, 0, text.size())));
    editor_->setTextCursor(cursor);
    editor_->setFocus();
}

QString PLWorkSheetAccessories::editorSelection() const
{
    if (!editor_)
        return QString();
    QString selected = editor_->textCursor().selectedText();
    selected.replace(QChar(QChar::ParagraphSeparator), u'\n');
    return selected;
}

void PLWorkSheetAccessories::openHelpAnchor(const QString& anchor)
{
    if (helpOpener_) {
        helpOpener_(anchor);
        return;
    }
    // The manual reader scrolls to the anchor itself; the forwarding pages beside the
    // manuals serve a browser.
    static const PLHelpBook book(platform::resourceFolder(QStringLiteral("ploria")));
    EVManReader::sharedEVManReader()->openAnchor(book, anchor);
}

void PLWorkSheetAccessories::doResults()
{
    PLCalcResultController* results = PLCalcResultController::sharedPLCalcResultController();
    if (!results)
        return;
    if (results->parentWidget() != window_)
        results->setParent(window_, results->windowFlags() | Qt::Sheet);
    results->presetParameters(controller_.fTargetDocument());
    PLWindowSeams::runModal(*results);
    results->hide();
}

void PLWorkSheetAccessories::pushConfigButton()
{
    PLConfigSettingController* config = PLConfigSettingController::sharedPLConfigSettingController();
    if (!config)
        return;
    if (config->parentWidget() != window_)
        config->setParent(window_, config->windowFlags() | Qt::Sheet);
    config->presetParameters(controller_.fTargetDocument());
    PLWindowSeams::runModal(*config);
    config->hide();
    controller_.dataNamesRedraw();
    controller_.xScaleParamEnable();
    controller_.doubleYEnable();
    controller_.otherCtrlEnable();
}

void PLWorkSheetAccessories::dispPalette()
{
    if (toolPalleteDrawer_)
        toolPalleteDrawer_->setVisible(toolPalleteDrawer_->isHidden());
}

bool PLWorkSheetAccessories::keypadDrawerOpen() const
{
    return toolPalleteDrawer_ && !toolPalleteDrawer_->isHidden();
}

void PLWorkSheetAccessories::closeKeypadDrawer()
{
    if (toolPalleteDrawer_)
        toolPalleteDrawer_->hide();
}
