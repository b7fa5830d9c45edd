// The fetch through the web module. The transfer time-out covers a server that accepts
// the connection and then says nothing.
#include "app/windows/PLVersionFetcher.h"

#include "app/windows/PLVersionInfo.h"
#include "app/windows/PLWebFetchInterface.h"

#include "platform/runtime/RuntimeModule.h"

#include <QTimer>

namespace {

constexpr const char* kModuleName = "PloriaWeb.so";

struct Module {
    const PLWebFetchTable* table = nullptr;
    QString error;
};

const Module& module()
{
    static const Module* loaded = [] {
        auto* m = new Module;
        m->table = static_cast<const PLWebFetchTable*>(platform::RuntimeModule::loadTable(
            QLatin1String(kModuleName), kPLWebFetchTableName,
            [](const void* table) {
                return static_cast<const PLWebFetchTable*>(table)->version == kPLWebFetchVersion;
            },
            m->error));
        return m;
    }();
    return *loaded;
}

} // namespace

PLVersionFetcher::PLVersionFetcher(QObject* parent)
    : QObject(parent)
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
        answerLater(QStringLiteral("not an https address"));
        return;
    }
    const Module& web = module();
    if (!web.table) {
        answerLater(QStringLiteral("the web module could not be loaded: ") + web.error);
        return;
    }
    fetch_ = web.table->start(this, &url, timeoutMs, PLVersionInfo::kMaxDocumentBytes, &trustedPem_,
        &PLVersionFetcher::fetchDone, this);
}

void PLVersionFetcher::cancel()
{
    if (!fetch_)
        return;
    // Deleting the module's fetch ends it without an answer; this one is the answer.
    delete fetch_.data();
    fetch_ = nullptr;
    done(std::nullopt, QStringLiteral("cancelled"));
}

void PLVersionFetcher::fetchDone(void* context, const QByteArray* document, const QString* reason)
{
    auto* self = static_cast<PLVersionFetcher*>(context);
    self->fetch_ = nullptr; // it deletes itself
    self->done(document ? std::optional<QByteArray>(*document) : std::nullopt, reason ? *reason : QString());
}

void PLVersionFetcher::answerLater(const QString& reason)
{
    QTimer::singleShot(0, this, [this, reason] { done(std::nullopt, reason); });
}

void PLVersionFetcher::done(std::optional<QByteArray> document, const QString& reason)
{
    if (answered_)
        return;
    answered_ = true;
    emit finished(std::move(document), reason);
}
