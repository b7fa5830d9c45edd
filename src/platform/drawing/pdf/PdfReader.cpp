// The PDF reader module, found and loaded once, on first use.
#include "platform/drawing/pdf/PdfReader.h"

#include "platform/drawing/pdf/PdfReaderInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <atomic>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kModuleName = "PloriaPdf.so";

struct Module {
    QLibrary library;
    const PLPdfReaderTable* table = nullptr;
    QString error;
};

std::atomic<bool> gLoaded { false };

Module& module()
{
    // Loaded once, by whichever thread asks first; the others wait for it.
    static Module* loaded = [] {
        auto* m = new Module;
        for (const QString& candidate : PdfReader::candidates()) {
            if (!QFileInfo(candidate).isFile())
                continue;
            m->library.setFileName(candidate);
            if (!m->library.load()) {
                m->error = m->library.errorString();
                continue;
            }
            auto answer
                = reinterpret_cast<PLPdfReaderTableFunction>(m->library.resolve(kPLPdfReaderTableName));
            const PLPdfReaderTable* table = answer ? answer() : nullptr;
            if (!table || table->version != kPLPdfReaderVersion) {
                m->error = QStringLiteral("%1 is not a PDF reader of this program's version").arg(candidate);
                m->library.unload();
                continue;
            }
            m->table = table;
            m->error.clear();
            gLoaded = true;
            return m;
        }
        if (m->error.isEmpty())
            m->error = QStringLiteral("%1 was not found").arg(QLatin1String(kModuleName));
        return m;
    }();
    return *loaded;
}

QString programFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

QStringList PdfReader::candidates()
{
    QStringList list;
    const QString name = QLatin1String(kModuleName);
    list << QDir::cleanPath(programFolder() + QStringLiteral("/" PLORIA_PDF_READER_RELATIVE_DIR "/") + name);
    list << QDir::cleanPath(QStringLiteral(PLORIA_PDF_READER_BUILD_DIR "/") + name);
    return list;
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
