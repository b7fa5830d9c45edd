// The https-only test of addresses handed to the browser.
#include "app/shell/PLWebAddress.h"

namespace PLWebAddress {

QUrl openableAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return QUrl();
    return url;
}

} // namespace PLWebAddress
