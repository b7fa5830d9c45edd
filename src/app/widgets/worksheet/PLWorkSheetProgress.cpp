// The worksheet's progress window.
#include "app/widgets/worksheet/PLWorkSheetProgress.h"

#include "platform/runtime/Strings.h"

namespace {

QString text(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLLocalizable2"));
}

} // namespace

PLWorkSheetProgress::PLWorkSheetProgress(QWidget* parent)
    : platform::ProgressWindow(parent, text("ws_progress"), text("ws_progress_cancel"))
{
}
