// Export and copy alerts through the alert presenter.
#include "document/clipboard/PLExportAlerts.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/Strings.h"

namespace {

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

int inform(const char* titleKey, const QString& text)
{
    platform::Alerts::run({ errorText(titleKey), text, { QStringLiteral("Ok") } });
    return 1;
}

bool gTiffAlertShown = false;

} // namespace

int PLExportAlerts::showErrOnExportWrite(const QString& path, const QString& reason)
{
    return inform(
        "errOnExport_01", platform::substitutePlaceholders(errorText("errOnExport_0101"), { path, reason }));
}

int PLExportAlerts::showErrOnExportData(bool eps)
{
    return inform("errOnExport_01", errorText(eps ? "errOnExport_0102" : "errOnExport_0103"));
}

int PLExportAlerts::showAlertOnTiffOutputOnce()
{
    if (gTiffAlertShown)
        return 0;
    gTiffAlertShown = true;
    return inform("alertOnTiffOutput_01", errorText("alertOnTiffOutput_0101"));
}

void PLExportAlerts::resetTiffOutputAlert()
{
    gTiffAlertShown = false;
}
