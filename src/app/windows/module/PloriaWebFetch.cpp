// The web module: QNetworkAccessManager behind the table of PLWebFetchInterface.h. Qt's
// network library and the ones behind it (Kerberos, proxies, Brotli...) come into the
// program only with this module, when the version check first runs.
#include "app/windows/PLWebFetchInterface.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

namespace {

class Fetch final : public QObject {
public:
    Fetch(QObject* parent, PLWebFetchDone done, void* context)
        : QObject(parent)
        , manager_(new QNetworkAccessManager(this))
        , done_(done)
        , context_(context)
    {
    }

    ~Fetch() override
    {
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
        }
    }

    void start(const QUrl& url, int timeoutMs, qint64 maxBytes, const QByteArray& trustedPem)
    {
        QNetworkRequest request(url);
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(3);
        request.setTransferTimeout(timeoutMs);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        if (!trustedPem.isEmpty())
            ssl.setCaCertificates(QSslCertificate::fromData(trustedPem, QSsl::Pem));
        request.setSslConfiguration(ssl);
        reply_ = manager_->get(request);
        connect(reply_, &QNetworkReply::downloadProgress, this, [this, maxBytes](qint64 received, qint64) {
            if (received > maxBytes)
                finish(nullptr, QStringLiteral("document too large"));
        });
        connect(reply_, &QNetworkReply::finished, this, [this, maxBytes] {
            if (reply_->error() != QNetworkReply::NoError) {
                finish(nullptr,
                    reply_->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("timed out")
                                                                             : reply_->errorString());
                return;
            }
            if (reply_->url().scheme() != u"https") {
                finish(nullptr, QStringLiteral("redirected away from https"));
                return;
            }
            const QByteArray document = reply_->read(maxBytes + 1);
            finish(&document, QString());
        });
    }

private:
    void finish(const QByteArray* document, const QString& reason)
    {
        if (!done_)
            return;
        const PLWebFetchDone done = done_;
        done_ = nullptr;
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
            reply_->deleteLater();
            reply_ = nullptr;
        }
        deleteLater();
        done(context_, document, &reason);
    }

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    PLWebFetchDone done_;
    void* context_;
};

QObject* start(QObject* parent, const QUrl* url, int timeoutMs, qint64 maxBytes, const QByteArray* trustedPem,
    PLWebFetchDone done, void* context)
{
    auto* fetch = new Fetch(parent, done, context);
    fetch->start(*url, timeoutMs, maxBytes, trustedPem ? *trustedPem : QByteArray());
    return fetch;
}

const PLWebFetchTable kTable { kPLWebFetchVersion, &start };

} // namespace

extern "C" __attribute__((visibility("default"))) const PLWebFetchTable* PloriaWebFetchTable()
{
    return &kTable;
}
