// The version-information panel, made for one check: it reads the published document in
// the background while it shows that it is checking, then shows the one-line message, the
// information text and the web button, and stores a changed (https) web location.
#pragma once

#include "app/windows/PLVersionInfo.h"

#include <QDialog>
#include <QPointer>
#include <QUrl>

class PLVersionFetcher;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class PLVersionInfoController : public QDialog {
    Q_OBJECT

public:
    explicit PLVersionInfoController(QWidget* parent = nullptr);
    ~PLVersionInfoController() override;

    // Makes a panel, checks and runs it modally, and releases it when it closes.
    static void runVersionCheck(QWidget* parent = nullptr);

    // Starts the check at `url` (the localized "versionInfoPath" when empty).
    void startCheck(const QUrl& url = QUrl(), int timeoutMs = 0);
    // Fills the panel from a fetched document (nothing when it could not be read).
    void dispVersionInfo(const std::optional<QByteArray>& document);
    void setTrustedCertificates(const QByteArray& pem);
    bool checkFinished() const { return finished_; }

    void pushOkButton();
    void pushAccessWebButton();
    void checkCheckEveryTimeButton();

    // The program's own version text ("1.2.3"); the application's version by default.
    void setOwnVersion(const QString& version) { ownVersion_ = version; }

    QPushButton* okButton = nullptr;
    QLabel* mainInfoTextField = nullptr;
    QPlainTextEdit* subInfoTextView = nullptr;
    QPushButton* accessWebButton = nullptr;
    QCheckBox* checkEveryTimeButton = nullptr;

signals:
    void checkDone();

private:
    void showDecision(const PLVersionDecision& decision);

    PLVersionFetcher* fetcher_;
    QPointer<QWidget> fKeyWindow_;
    QString ownVersion_;
    bool finished_ = false;
};
