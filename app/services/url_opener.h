#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

namespace quelmar {

// Opens web addresses in the user's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool canOpen(const QUrl& url) const = 0;
    virtual QCoro::Task<bool> open(const QUrl& url) = 0;
};

// Over QDesktopServices; needs a QGuiApplication.
class DesktopUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    QCoro::Task<bool> open(const QUrl& url) override;
};

} // namespace quelmar
