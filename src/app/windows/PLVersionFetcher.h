// Reads the version document from the web without blocking the event loop: HTTPS only,
// no redirect to a less safe address, a size limit and a time-out, one answer per fetch.
// The fetching is done by the web module (PloriaWeb.so), loaded on the first fetch, so
// that Qt's network library does not load with the program.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class PLVersionFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 15000;

    explicit PLVersionFetcher(QObject* parent = nullptr);
    ~PLVersionFetcher() override;

    // Starts reading `url`; `finished` follows exactly once, also for a refused address
    // (not https), a failure, a document above the size limit, the time-out or a web
    // module that cannot be loaded.
    void fetch(const QUrl& url, int timeoutMs = kDefaultTimeoutMs);
    void cancel();
    // Certificates (PEM) to trust instead of the system's (tests trust their own loopback
    // certificate); empty, the system's.
    void setTrustedCertificates(const QByteArray& pem) { trustedPem_ = pem; }

signals:
    // The document's bytes, or nothing with a short reason for the log.
    void finished(std::optional<QByteArray> document, QString reason);

private:
    static void fetchDone(void* context, const QByteArray* document, const QString* reason);
    void done(std::optional<QByteArray> document, const QString& reason);
    // Answers on the next turn of the event loop, as a network answer would come.
    void answerLater(const QString& reason);

    QPointer<QObject> fetch_;
    QByteArray trustedPem_;
    bool answered_ = true;
};
