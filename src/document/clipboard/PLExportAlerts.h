// The alerts of export and copying: a failed export is always reported, never passed off
// as done, and a copy without TIFF tells why once per session.
#pragma once

#include <QString>

namespace PLExportAlerts {
// Writing the file at `path` failed for `reason`.
int showErrOnExportWrite(const QString& path, const QString& reason);
// The EPS (`eps` true) or PDF data could not be made.
int showErrOnExportData(bool eps);
// Shown the first time a copy finds that TIFF cannot be written; later calls show
// nothing and answer 0.
int showAlertOnTiffOutputOnce();
// Lets tests see the once-per-session alert again.
void resetTiffOutputAlert();
} // namespace PLExportAlerts
