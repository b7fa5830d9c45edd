// The program-relative resource folder.
#include "platform/runtime/ResourceFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

QString resourceFolder(const QString& name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + name);
}

} // namespace platform
