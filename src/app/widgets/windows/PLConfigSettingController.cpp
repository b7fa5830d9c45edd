// The plot-settings panel's window: a tree view over the outline model and its buttons.
#include "app/widgets/windows/PLConfigSettingController.h"

#include "document/PloriaDoc.h"
#include "document/widgets/PLWindowFrame.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

PLConfigSettingController* PLConfigSettingController::sharedPLConfigSettingController()
{
    // The sheet is parented to the worksheet window while it shows, so it goes when that
    // window goes; the guard then makes a new one rather than hand out the freed one.
    static QPointer<PLConfigSettingController> shared;
    if (!shared)
        shared = new PLConfigSettingController();
    return shared;
}

PLConfigSettingController::PLConfigSettingController(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PLConfigSetting"));
    PLWindowFrame::autosave(this, QStringLiteral("PLConfigSettingFrame"));
    setWindowTitle(tr("Plot Settings"));
    auto* layout = new QVBoxLayout(this);
    configSettingOutlineView = new QTreeView(this);
    configSettingOutlineView->setModel(&model_);
    configSettingOutlineView->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    configSettingOutlineView->header()->setStretchLastSection(false);
    configSettingOutlineView->header()->setSectionResizeMode(
        PLConfigSettingModel::NameLabel, QHeaderView::Stretch);
    for (int column = PLConfigSettingModel::Choice; column < PLConfigSettingModel::ColumnCount; ++column)
        configSettingOutlineView->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    layout->addWidget(configSettingOutlineView);
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::clicked, this, &PLConfigSettingController::pushButton);
    resize(480, 360);
    fLoaded_ = true;
}

void PLConfigSettingController::presetParameters(PloriaDoc* document)
{
    fTargetDocument_ = document;
    model_.presetDataToOutLine(document ? document->sourceArray() : PLDocSourceArray());
    configSettingOutlineView->expandAll();
}

void PLConfigSettingController::pushButton(QAbstractButton* sender)
{
    if (sender == okButton && fTargetDocument_) {
        fTargetDocument_->updateChangeCount(platform::ChangeKind::Done);
        model_.dataFromOutline(fTargetDocument_->sourceArray());
    }
    done(sender == okButton ? QDialog::Accepted : QDialog::Rejected);
}
