// The document-size sheet.
#include "document/widgets/panels/PLDocSizeController.h"

#include "document/widgets/PLDocumentWindow.h"
#include "document/panels/PLDrawAreaLimits.h"

#include "platform/runtime/Alerts.h"
#include "platform/widgets/MainWindowTracker.h"
#include "platform/runtime/Modal.h"
#include "document/PloriaDoc.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

PLDocSizeController::PLDocSizeController()
    : doCancelButton_(new QPushButton(QStringLiteral("Cancel")))
    , doOkButton_(new QPushButton(QStringLiteral("OK")))
    , fitButton_(new QPushButton(QStringLiteral("Fit into Window")))
    , heightTextField_(new QLineEdit)
    , widthTextField_(new QLineEdit)
{
    setObjectName(QStringLiteral("PLDocSizeController"));
    setWindowTitle(QStringLiteral("Document Size"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width (pt):"), widthTextField_);
    form->addRow(QStringLiteral("Height (pt):"), heightTextField_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fitButton_);
    buttons->addStretch();
    buttons->addWidget(doCancelButton_);
    buttons->addWidget(doOkButton_);
    doOkButton_->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(fitButton_, &QPushButton::clicked, this, [this] { fitItIntoWindow(); });
    connect(doOkButton_, &QPushButton::clicked, this, [this] { pushButton(doOkButton_); });
    connect(doCancelButton_, &QPushButton::clicked, this, [this] { pushButton(doCancelButton_); });
    presetParameters();
    fLoaded_ = true;
}

PLDocSizeController& PLDocSizeController::sharedPLDocSizeController()
{
    // Kept for the whole run; reachable, so never reported as lost.
    static PLDocSizeController* shared = new PLDocSizeController;
    return *shared;
}

void PLDocSizeController::showDocumentSize(PLDocumentWindow& window)
{
    PLDocSizeController& sheet = sharedPLDocSizeController();
    sheet.setParent(&window, Qt::Dialog);
    sheet.setWindowModality(Qt::WindowModal);
    if (sheet.hasLoaded())
        sheet.presetParameters();
    platform::Modal::runModal(sheet, true);
    sheet.hide();
    sheet.setParent(nullptr, Qt::Dialog);
}

void PLDocSizeController::setMainWindow(QWidget* window)
{
    targetWindow_ = PLDocumentWindow::windowOf(window);
    fTargetDocument_ = targetWindow_ ? &targetWindow_->document() : nullptr;
}

void PLDocSizeController::presetParameters()
{
    setMainWindow(platform::MainWindowTracker::shared().mainWindow());
    if (!fTargetDocument_)
        return;
    const platform::Size area = fTargetDocument_->drawArea();
    widthTextField_->setText(QString::number(qint64(std::trunc(area.width))));
    heightTextField_->setText(QString::number(qint64(std::trunc(area.height))));
}

void PLDocSizeController::fitItIntoWindow()
{
    if (!targetWindow_)
        return;
    const QSize visible = targetWindow_->scrollView().viewport()->size();
    widthTextField_->setText(QString::number(visible.width()));
    heightTextField_->setText(QString::number(visible.height()));
}

bool PLDocSizeController::pushButton(QPushButton* sender)
{
    if (sender != doOkButton_) {
        done(QDialog::Rejected);
        return true;
    }
    if (fTargetDocument_) {
        const auto width = PLDrawAreaLimits::sideOfText(widthTextField_->text(), PLDrawAreaLimits::kMinWidth);
        const auto height
            = PLDrawAreaLimits::sideOfText(heightTextField_->text(), PLDrawAreaLimits::kMinHeight);
        if (!width || !height) {
            platform::Alerts::run({ QStringLiteral("The size cannot be used."),
                QStringLiteral(
                    "Type the width and the height as numbers of points, from 485 x 347 up to 16384 x "
                    "16384."),
                { QStringLiteral("OK") } });
            (width ? heightTextField_ : widthTextField_)->setFocus();
            return false;
        }
        fTargetDocument_->setDrawArea(platform::Size(*width, *height));
        fTargetDocument_->updateChangeCount(platform::ChangeKind::Done);
    }
    done(QDialog::Accepted);
    return true;
}
