// The fetch over QNetworkAccessManager. The transfer time-out covers a server that
// accepts the connection and then says nothing.
#include "app/windows/PLVersionFetcher.h"

#include "app/windows/PLVersionInfo.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

PLVersionFetcher::PLVersionFetcher(QObject* parent)
    : QObject(parent)
    , manager_(new QNetworkAccessManager(this))
{
}

PLVersionFetcher::~PLVersionFetcher()
{
    answered_ = true;
    cancel();
}

void PLVersionFetcher::fetch(const QUrl& url, int timeoutMs)
{
    cancel();
    answered_ = false;
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty()) {
        // Answered from the event loop, as a network answer would be.
        QTimer::singleShot(0, this, [this] { done(std::nullopt, QStringLiteral("not an https address")); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    request.setTransferTimeout(timeoutMs);
    request.setSslConfiguration(ssl_);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > PLVersionInfo::kMaxDocumentBytes) {
            QNetworkReply* reply = reply_;
            reply_ = nullptr;
            reply->abort();
            reply->deleteLater();
            done(std::nullopt, QStringLiteral("document too large"));
        }
    });
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_] {
        if (reply != reply_)
            return;
        reply_ = nullptr;
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(std::nullopt,
                reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("timed out")
                                                                        : reply->errorString());
            return;
        }
        if (reply->url().scheme() != u"https") {
            done(std::nullopt, QStringLiteral("redirected away from https"));
            return;
        }
        done(reply->read(PLVersionInfo::kMaxDocumentBytes + 1), QString());
    });
}

void PLVersionFetcher::cancel()
{
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->abort();
    reply->deleteLater();
    done(std::nullopt, QStringLiteral("cancelled"));
}

void PLVersionFetcher::done(std::optional<QByteArray> document, const QString& reason)
{
    if (answered_)
        return;
    answered_ = true;
    emit finished(std::move(document), reason);
}
