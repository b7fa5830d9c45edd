// Finding and loading a module; a loaded module is never unloaded, since the tables it
// answered are used for the rest of the process.
#include "platform/runtime/RuntimeModule.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>
#include <vector>

namespace platform::RuntimeModule {
namespace {

// The libraries loaded, held for the rest of the process.
void keep(QLibrary* library)
{
    static std::mutex mutex;
    static auto* held = new std::vector<QLibrary*>;
    const std::lock_guard<std::mutex> lock(mutex);
    held->push_back(library);
}

} // namespace

QStringList candidates(const QString& fileName)
{
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return { QDir::cleanPath(programFolder + QStringLiteral("/" PLORIA_MODULE_RELATIVE_DIR "/") + fileName),
        QDir::cleanPath(QStringLiteral(PLORIA_MODULE_BUILD_DIR "/") + fileName) };
}

const void* loadTable(const QString& fileName, const char* tableFunction,
    const std::function<bool(const void* table)>& accept, QString& error)
{
    using TableFunction = const void* (*)();
    error.clear();
    for (const QString& candidate : candidates(fileName)) {
        if (!QFileInfo(candidate).isFile())
            continue;
        auto* library = new QLibrary(candidate);
        if (!library->load()) {
            error = library->errorString();
            delete library;
            continue;
        }
        const auto answer = reinterpret_cast<TableFunction>(library->resolve(tableFunction));
        const void* table = answer ? answer() : nullptr;
        if (!table || !accept(table)) {
            error = QStringLiteral("%1 is not a module of this program's version").arg(candidate);
            library->unload();
            delete library;
            continue;
        }
        error.clear();
        keep(library);
        return table;
    }
    if (error.isEmpty())
        error = QStringLiteral("%1 was not found").arg(fileName);
    return nullptr;
}

} // namespace platform::RuntimeModule
