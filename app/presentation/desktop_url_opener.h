#pragma once

#include "platform/url_opener.h"

namespace quelmar {

// Over QDesktopServices; needs a QGuiApplication.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    QCoro::Task<bool> open(const QUrl& url) override;
};

} // namespace quelmar
