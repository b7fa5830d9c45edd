// Reads the version document from the web without blocking the event loop: HTTPS only,
// no redirect to a less safe address, a size limit and a time-out, one answer per fetch.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class PLVersionFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 15000;

    explicit PLVersionFetcher(QObject* parent = nullptr);
    ~PLVersionFetcher() override;

    // Starts reading `url`; `finished` follows exactly once, also for a refused address
    // (not https), a failure, a document above the size limit or the time-out.
    void fetch(const QUrl& url, int timeoutMs = kDefaultTimeoutMs);
    void cancel();
    // The TLS settings of the fetches (tests trust their own loopback certificate).
    void setSslConfiguration(const QSslConfiguration& configuration) { ssl_ = configuration; }

signals:
    // The document's bytes, or nothing with a short reason for the log.
    void finished(std::optional<QByteArray> document, QString reason);

private:
    void done(std::optional<QByteArray> document, const QString& reason);

    QNetworkAccessManager* manager_;
    QNetworkReply* reply_ = nullptr;
    QSslConfiguration ssl_ = QSslConfiguration::defaultConfiguration();
    bool answered_ = true;
};
