#include "presentation/desktop_url_opener.h"

#include <QDesktopServices>

namespace quelmar {

bool DesktopUrlOpener::canOpen(const QUrl& url) const {
    // Only web pages and mail: an address from configuration must never start a local program.
    return url.isValid() &&
           (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http") ||
            url.scheme() == QStringLiteral("mailto"));
}

QCoro::Task<bool> DesktopUrlOpener::open(const QUrl& url) {
    co_return QDesktopServices::openUrl(url);
}

} // namespace quelmar
