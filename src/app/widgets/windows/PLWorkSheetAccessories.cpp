// The strip's widgets. Pull-down items carry what they stand for (a store position, a
// constant's index, a template, a format index) so that equal titles stay separate items
// and no localized title decides anything.
#include "PLWorkSheetAccessories.h"

#include "PLCalcResultController.h"
#include "PLConfigSettingController.h"
#include "PLDateFormatMenu.h"
#include "PLMainTextView.h"
#include "PLToolPalleteView.h"
#include "PLWindowSeams.h"
#include "PLWorkSheetController.h"
#include "PloriaDoc.h"
#include "Strings.h"

#include <QActionGroup>
#include <QHBoxLayout>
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

PLWorkSheetAccessories::PLWorkSheetAccessories(
    PLWorkSheetController& controller, PLWorkSheetView& view, PLMainTextView* editor, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , editor_(editor)
    , popUps_(controller, view, *this)
{
    setObjectName(QStringLiteral("PLWorkSheetAccessories"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    recallExpPopButton = pullDown(tr("Recall"), recallMenu_, [this] { popUps_.setExpToPopUp(); });
    constPopButton = pullDown(tr("Constants"), constMenu_, [this] { popUps_.setConstToPopUp(); });
    headerPopButton = pullDown(tr("Header"), headerMenu_, [] {});
    dateAndTimeFormatPopButton
        = pullDown(tr("Date Format"), dateMenu_, [this] { popUps_.setDateAndTimeFormatToPopUp(); });
    putDateAndTimeButton = new QPushButton(tr("Date"), this);
    resultsButton = new QPushButton(tr("Results..."), this);
    configButton = new QPushButton(tr("Plot Settings..."), this);
    paletteButton = new QPushButton(tr("Keypad"), this);
    openHelpBookButton = new QPushButton(QStringLiteral("?"), this);
    for (QPushButton* b : { recallExpPopButton, constPopButton, headerPopButton, dateAndTimeFormatPopButton,
             putDateAndTimeButton, resultsButton, configButton, paletteButton, openHelpBookButton }) {
        // The worksheet text keeps the focus, so context help and insertions see its
        // selection.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    row->addStretch();
    column->addLayout(row);
    toolPalleteDrawer = new QWidget(this);
    auto* drawerLayout = new QVBoxLayout(toolPalleteDrawer);
    drawerLayout->setContentsMargins(0, 0, 0, 0);
    keypad = new PLToolPalleteView(toolPalleteDrawer);
    drawerLayout->addWidget(keypad);
    toolPalleteDrawer->hide();
    column->addWidget(toolPalleteDrawer);

    for (const PLHeaderTemplates::Template& t : PLHeaderTemplates::templates()) {
        QAction* action = headerMenu_->addAction(t.title);
        action->setData(int(t.id));
    }
    connect(headerMenu_, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : headerMenu_->actions())
            action->setEnabled(popUps_.validateMenuItem(
                PLWorkSheetMenuItem::Header, true, PLHeaderTemplates::Id(action->data().toInt())));
    });
    connect(
        recallMenu_, &QMenu::triggered, this, [this](QAction* a) { popUps_.recallExp(a->data().toInt()); });
    connect(
        constMenu_, &QMenu::triggered, this, [this](QAction* a) { popUps_.selectConst(a->data().toInt()); });
    connect(headerMenu_, &QMenu::triggered, this,
        [this](QAction* a) { popUps_.selectHeader(PLHeaderTemplates::Id(a->data().toInt())); });
    connect(dateMenu_, &QMenu::triggered, this,
        [this](QAction* a) { popUps_.selectDateAndTimeFormat(a->data().toInt()); });
    connect(putDateAndTimeButton, &QPushButton::clicked, this, [this] { popUps_.putDateAndTime(); });
    connect(resultsButton, &QPushButton::clicked, this, &PLWorkSheetAccessories::doResults);
    connect(configButton, &QPushButton::clicked, this, &PLWorkSheetAccessories::pushConfigButton);
    connect(paletteButton, &QPushButton::clicked, this, &PLWorkSheetAccessories::dispPalette);
    connect(openHelpBookButton, &QPushButton::clicked, this, [this] { popUps_.doOpenHelpBook(); });
}

QPushButton* PLWorkSheetAccessories::pullDown(
    const QString& title, QMenu*& menu, std::function<void()> beforeOpen)
{
    auto* button = new QPushButton(title, this);
    menu = new QMenu(button);
    button->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, std::move(beforeOpen));
    return button;
}

void PLWorkSheetAccessories::applyControls(const PLWorkSheetControls& c)
{
    recallExpPopButton->setEnabled(c.recallExp);
    constPopButton->setEnabled(c.constPop);
    putDateAndTimeButton->setEnabled(c.putDateAndTime);
    dateAndTimeFormatPopButton->setEnabled(c.dateAndTimeFormatPop);
    resultsButton->setEnabled(c.results);
    configButton->setEnabled(c.config);
    paletteButton->setEnabled(c.palette);
}

void PLWorkSheetAccessories::setRecallItems(const std::vector<PLRecallEntry>& entries)
{
    recallMenu_->clear();
    for (const PLRecallEntry& entry : entries) {
        if (entry.isSeparator()) {
            recallMenu_->addSeparator();
            continue;
        }
        QAction* action = recallMenu_->addAction(entry.title);
        action->setData(entry.position);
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
    QStringList titles = kFixedDateItems;
    titles += addedTitles;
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
    if (!editor_)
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
    if (helpOpener_)
        helpOpener_(anchor);
}

void PLWorkSheetAccessories::doResults()
{
    PLCalcResultController* results = PLCalcResultController::sharedPLCalcResultController();
    if (!results)
        return;
    if (results->parentWidget() != window())
        results->setParent(window(), results->windowFlags() | Qt::Sheet);
    results->presetParameters(controller_.fTargetDocument());
    PLWindowSeams::runModal(*results);
    results->hide();
}

void PLWorkSheetAccessories::pushConfigButton()
{
    PLConfigSettingController* config = PLConfigSettingController::sharedPLConfigSettingController();
    if (!config)
        return;
    if (config->parentWidget() != window())
        config->setParent(window(), config->windowFlags() | Qt::Sheet);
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
    toolPalleteDrawer->setVisible(!toolPalleteDrawer->isVisible());
}

bool PLWorkSheetAccessories::keypadDrawerOpen() const
{
    return toolPalleteDrawer->isVisible();
}

void PLWorkSheetAccessories::closeKeypadDrawer()
{
    toolPalleteDrawer->hide();
}
