#include "platform/url_opener.h"

namespace quelmar {

// Does nothing when canOpen is false; the result of open is dropped.
QCoro::Task<> openIfPossible(UrlOpener& opener, QUrl url) {
    if (opener.canOpen(url)) {
        co_await opener.open(url);
    }
}

} // namespace quelmar
