// The PDF reader module, found and loaded once, on first use.
#include "platform/drawing/pdf/PdfReader.h"

#include "platform/drawing/pdf/PdfReaderInterface.h"
#include "platform/runtime/RuntimeModule.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kModuleName = "PloriaPdf.so";

struct Module {
    const PLPdfReaderTable* table = nullptr;
    QString error;
};

std::atomic<bool> gLoaded { false };

Module& module()
{
    // Loaded once, by whichever thread asks first; the others wait for it.
    static Module* loaded = [] {
        auto* m = new Module;
        m->table = static_cast<const PLPdfReaderTable*>(RuntimeModule::loadTable(
            QLatin1String(kModuleName), kPLPdfReaderTableName,
            [](const void* table) {
                return static_cast<const PLPdfReaderTable*>(table)->version == kPLPdfReaderVersion;
            },
            m->error));
        gLoaded = m->table != nullptr;
        return m;
    }();
    return *loaded;
}

} // namespace

QStringList PdfReader::candidates()
{
    return RuntimeModule::candidates(QLatin1String(kModuleName));
}

std::optional<Size> PdfReader::firstPageSize(const QByteArray& pdf)
{
    const PLPdfReaderTable* table = module().table;
    double width = 0;
    double height = 0;
    if (!table || !table->firstPageSize(&pdf, &width, &height))
        return std::nullopt;
    return Size(width, height);
}

PdfReader::Rendering PdfReader::renderFirstPage(
    const QByteArray& pdf, double dpiX, double dpiY, QDeadlineTimer deadline)
{
    const PLPdfReaderTable* table = module().table;
    Rendering rendering;
    if (!table)
        return rendering;
    switch (table->renderFirstPage(&pdf, dpiX, dpiY, &deadline, &rendering.image)) {
    case kPLPdfRendered:
        break;
    case kPLPdfRenderStopped:
        rendering.stopped = true;
        rendering.image = QImage();
        break;
    default:
        rendering.image = QImage();
        break;
    }
    return rendering;
}

QByteArray PdfReader::epsOfFirstPage(const QByteArray& pdf, int width, int height)
{
    const PLPdfReaderTable* table = module().table;
    QByteArray eps;
    if (!table || !table->epsOfFirstPage(&pdf, width, height, &eps))
        return {};
    return eps;
}

bool PdfReader::isLoaded()
{
    return gLoaded;
}

QString PdfReader::loadError()
{
    return module().error;
}

} // namespace platform
