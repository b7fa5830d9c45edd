// The panel's window. Remote text is shown as plain text only, and the stored web
// location is checked again before it is handed to the browser.
#include "app/widgets/windows/PLVersionInfoController.h"

#include "app/widgets/windows/PLWindowSeams.h"
#include "app/windows/PLVersionFetcher.h"
#include "document/widgets/PLWindowFrame.h"
#include "platform/runtime/Strings.h"
#include "shared/PLFontSpec.h"
#include "shared/PLPrefModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString text(const QString& key)
{
    return platform::localizedString(key, QStringLiteral("PLLocalizable2"));
}

} // namespace

PLVersionInfoController::PLVersionInfoController(QWidget* parent)
    : QDialog(parent)
    , fetcher_(new PLVersionFetcher(this))
    , fKeyWindow_(QApplication::activeWindow())
    , ownVersion_(QApplication::applicationVersion())
{
    setObjectName(QStringLiteral("PLVersionInfoCont"));
    PLWindowFrame::autosave(this, QStringLiteral("PLVersionInfoFrame"));
    setWindowTitle(tr("Version Information"));
    auto* layout = new QVBoxLayout(this);
    mainInfoTextField = new QLabel(this);
    mainInfoTextField->setTextFormat(Qt::PlainText);
    QFont bold = mainInfoTextField->font();
    bold.setBold(true);
    mainInfoTextField->setFont(bold);
    layout->addWidget(mainInfoTextField);
    subInfoTextView = new QPlainTextEdit(this);
    subInfoTextView->setReadOnly(true);
    subInfoTextView->setFont(PLFontSpec::userFont(11.0).toQFont());
    layout->addWidget(subInfoTextView);
    checkEveryTimeButton = new QCheckBox(tr("Check at every launch"), this);
    layout->addWidget(checkEveryTimeButton);
    auto* buttons = new QHBoxLayout;
    accessWebButton = new QPushButton(tr("Open the Web Page"), this);
    okButton = new QPushButton(tr("OK"), this);
    okButton->setDefault(true);
    buttons->addWidget(accessWebButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &PLVersionInfoController::pushOkButton);
    connect(accessWebButton, &QPushButton::clicked, this, &PLVersionInfoController::pushAccessWebButton);
    connect(
        checkEveryTimeButton, &QCheckBox::clicked, this, &PLVersionInfoController::checkCheckEveryTimeButton);
    connect(fetcher_, &PLVersionFetcher::finished, this,
        [this](const std::optional<QByteArray>& document, const QString&) { dispVersionInfo(document); });

    accessWebButton->setEnabled(false);
    checkEveryTimeButton->setChecked(gPrefs && gPrefs->prefsBoolForKey(PLVersionCheckEveryTimeKey));
    resize(440, 260);
}

PLVersionInfoController::~PLVersionInfoController() = default;

void PLVersionInfoController::runVersionCheck(QWidget* parent)
{
    PLVersionInfoController panel(parent);
    panel.startCheck();
    PLWindowSeams::runModal(panel);
}

void PLVersionInfoController::setTrustedCertificates(const QByteArray& pem)
{
    fetcher_->setTrustedCertificates(pem);
}

void PLVersionInfoController::startCheck(const QUrl& url, int timeoutMs)
{
    finished_ = false;
    accessWebButton->setEnabled(false);
    subInfoTextView->clear();
    // The fetch runs while the panel is up, so the user sees that something happens.
    mainInfoTextField->setText(tr("Checking for a newer version..."));
    const QUrl address = url.isEmpty() ? QUrl(text(QStringLiteral("versionInfoPath"))) : url;
    fetcher_->fetch(address, timeoutMs > 0 ? timeoutMs : PLVersionFetcher::kDefaultTimeoutMs);
}

void PLVersionInfoController::dispVersionInfo(const std::optional<QByteArray>& document)
{
    const std::optional<PLVersionDocument> parsed = document
        ? PLVersionInfo::parseVersionDocument(*document, text(QStringLiteral("language")))
        : std::nullopt;
    const QString stored = gPrefs ? gPrefs->prefsStringForKey(PLWebSiteLocationKey) : QString();
    const PLVersionDecision decision
        = PLVersionInfo::decide(parsed, PLVersionInfo::ownVersionNumber(ownVersion_), stored);
    if (decision.adoptedWebLocation && gPrefs)
        gPrefs->setPrefsObject(*decision.adoptedWebLocation, PLWebSiteLocationKey);
    showDecision(decision);
    finished_ = true;
    emit checkDone();
}

void PLVersionInfoController::showDecision(const PLVersionDecision& decision)
{
    mainInfoTextField->setText(text(decision.messageKey));
    subInfoTextView->setPlainText(
        decision.informationKey.isEmpty() ? decision.information : text(decision.informationKey));
    accessWebButton->setEnabled(decision.webButtonEnabled);
}

void PLVersionInfoController::pushOkButton()
{
    accept();
    if (fKeyWindow_) {
        fKeyWindow_->raise();
        fKeyWindow_->activateWindow();
    }
}

void PLVersionInfoController::pushAccessWebButton()
{
    pushOkButton();
    const QString location = gPrefs ? gPrefs->prefsStringForKey(PLWebSiteLocationKey) : QString();
    // The stored value may come from an older program or a hand-edited file.
    if (PLVersionInfo::isAcceptableWebLocation(location))
        PLWindowSeams::openUrl(QUrl(location, QUrl::StrictMode));
}

void PLVersionInfoController::checkCheckEveryTimeButton()
{
    if (gPrefs)
        gPrefs->setPrefsBool(checkEveryTimeButton->isChecked(), PLVersionCheckEveryTimeKey);
}
