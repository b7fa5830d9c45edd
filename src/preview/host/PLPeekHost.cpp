// Loading the plug-in and calling its generator through the interface table.
#include "preview/host/PLPeekHost.h"

#include "preview/host/PLPeekTarget.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char* const kContentType = "org.ploria-works.ploria.document";

PLPeekInterfaceTable* tableOf(void* instance)
{
    return instance ? *static_cast<PLPeekInterfaceTable**>(instance) : nullptr;
}

} // namespace

PLPeekHost::~PLPeekHost()
{
    // The plug-in stays loaded until the process ends: the types it registered with Qt
    // must outlive every use.
    if (PLPeekInterfaceTable* table = tableOf(instance_))
        table->Release(instance_);
}

QStringList PLPeekHost::pluginCandidates(const QString& programDir)
{
    const QString name = QStringLiteral("PloriaPeek.so");
    return { QDir::cleanPath(programDir + QStringLiteral("/" PLORIA_PEEK_PLUGIN_RELATIVE_DIR "/") + name),
        QDir::cleanPath(programDir + u'/' + name) };
}

bool PLPeekHost::load(const QString& programDir)
{
    for (const QString& candidate : pluginCandidates(programDir)) {
        if (!QFileInfo(candidate).isFile())
            continue;
        library_.setFileName(candidate);
        if (!library_.load()) {
            error_ = library_.errorString();
            continue;
        }
        auto factory = reinterpret_cast<PLPeekFactoryFunction>(library_.resolve(kPLPeekFactoryName));
        void* plugin = factory ? factory(nullptr, &kQLGeneratorTypeID) : nullptr;
        PLPeekInterfaceTable* table = tableOf(plugin);
        if (!table) {
            error_ = QStringLiteral("%1 makes no generator").arg(candidate);
            continue;
        }
        void* generator = nullptr;
        const std::int32_t answer
            = table->QueryInterface(plugin, kQLGeneratorCallbacksInterfaceID, &generator);
        // The query added its own reference; the factory's is no longer needed.
        table->Release(plugin);
        if (answer != kPLPeekNoErr || !generator) {
            error_ = QStringLiteral("%1 has no generator callbacks").arg(candidate);
            continue;
        }
        instance_ = generator;
        return true;
    }
    if (error_.isEmpty())
        error_ = QStringLiteral("the PloriaPeek plug-in was not found beside %1").arg(programDir);
    return false;
}

PLPeekStatus PLPeekHost::generateThumbnail(PLPeekTarget& target, const QString& path, int maxSide)
{
    PLPeekInterfaceTable* table = tableOf(instance_);
    if (!table || !table->GenerateThumbnailForURL)
        return kPLPeekNoContextErr;
    const QByteArray url = path.toUtf8();
    return table->GenerateThumbnailForURL(instance_, target.request(), url.constData(), kContentType, nullptr,
        PLPeekSize { double(maxSide), double(maxSide) });
}

PLPeekStatus PLPeekHost::generatePreview(PLPeekTarget& target, const QString& path)
{
    PLPeekInterfaceTable* table = tableOf(instance_);
    if (!table || !table->GeneratePreviewForURL)
        return kPLPeekNoContextErr;
    const QByteArray url = path.toUtf8();
    return table->GeneratePreviewForURL(instance_, target.request(), url.constData(), kContentType, nullptr);
}
