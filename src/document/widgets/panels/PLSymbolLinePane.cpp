// The symbol-and-line pane's layout and the panel's calls to its list.
#include "document/widgets/panels/PLSymbolLinePane.h"

#include "document/widgets/panels/PLRadioMatrix.h"
#include "document/widgets/panels/PLSymbolLineListView.h"

#include "graph/widgets/PLColorTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QTextEdit>
#include <QVBoxLayout>

PLSymbolLinePane::PLSymbolLinePane(PLGraphAttributesController* controller, QWidget* parent)
    : QWidget(parent)
    , attributesContontroller_(controller)
    , symbolLineListView_(new PLSymbolLineListView(this))
    , listScroller_(new QScrollArea)
{
    PLSymbolLineListView* list = symbolLineListView_;
    listScroller_->setWidget(list);
    listScroller_->setWidgetResizable(false);
    listScroller_->setFixedWidth(list->minimumWidth() + 20);
    listScroller_->setMinimumHeight(180);

    auto* header = new QHBoxLayout;
    for (const char* title : { "Shown", "Curve name", "Sym.", "Line", "Err.", "Regression" })
        header->addWidget(new QLabel(QString::fromLatin1(title)));

    auto* seriesBox = new QGroupBox(QStringLiteral("Selected series"));
    {
        auto* layout = new QVBoxLayout(seriesBox);
        layout->addWidget(list->selectTextField());
        auto* sizeRow = new QHBoxLayout;
        sizeRow->addWidget(new QLabel(QStringLiteral("Symbol size:")));
        sizeRow->addWidget(list->symbolSizePopButton());
        sizeRow->addWidget(list->applyForAllButton());
        layout->addLayout(sizeRow);
        layout->addWidget(list->colorTableView());
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(list->useBarButton());
        boxes->addWidget(list->lineLikeStepsButton());
        boxes->addWidget(list->planeAppearanceButton());
        boxes->addWidget(list->ascendingOrderButton());
        layout->addLayout(boxes);
        layout->addWidget(list->regressTextView());
        auto* regressRow = new QHBoxLayout;
        regressRow->addWidget(list->drawRegCoeffsButton());
        regressRow->addWidget(list->regressProgressIndicator());
        layout->addLayout(regressRow);
    }
    auto* graphBox = new QGroupBox(QStringLiteral("Graph"));
    {
        auto* form = new QFormLayout(graphBox);
        form->addRow(QStringLiteral("Labels and legends:"), list->legendDataLabelPopButton());
        form->addRow(QStringLiteral("Scatter texts:"), list->scatterStringsPopButton());
        form->addRow(QStringLiteral("Bars:"), list->barArrgtMatrix());
        auto* widthRow = new QHBoxLayout;
        widthRow->addWidget(list->barWidthSlider());
        widthRow->addWidget(list->barWidthTextField());
        form->addRow(QStringLiteral("Bar width:"), widthRow);
        form->addRow(QString(), list->plotValuesOnBarsButton());
    }

    auto* left = new QVBoxLayout;
    left->addLayout(header);
    left->addWidget(listScroller_, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(seriesBox);
    right->addWidget(graphBox);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
    layout->addWidget(list->symbolLineDrawer());
}

void PLSymbolLinePane::presetAttributes()
{
    symbolLineListView_->presetAttributes();
}

void PLSymbolLinePane::clearWhenClosed()
{
    symbolLineListView_->clickedOutOfTarget();
    symbolLineListView_->clearWhenClosed();
}

void PLSymbolLinePane::whenRevertOnSymbolLinePane()
{
    symbolLineListView_->clickedOutOfTarget();
    symbolLineListView_->fSymbolPathArray().clear();
    symbolLineListView_->fLinePathArray().clear();
    symbolLineListView_->fEBAvailableArray().clear();
    symbolLineListView_->fErrorBarsPathArray().clear();
    symbolLineListView_->setDataParaToListAndOthers();
}
