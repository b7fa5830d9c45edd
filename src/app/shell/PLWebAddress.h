// Web addresses the program opens in the user's browser. They may come from a stored
// preference or a downloaded version document, so only a plain https address is opened:
// never a local file, a script, a custom scheme or an address with credentials.
#pragma once

#include <QString>
#include <QUrl>

namespace PLWebAddress {

// The address to open, or an invalid QUrl when `text` is not an https address with a host.
QUrl openableAddress(const QString& text);

} // namespace PLWebAddress
