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

// Opens `url` when the opener can, and says nothing when it cannot.
QCoro::Task<> openIfPossible(UrlOpener& opener, QUrl url);

// Without a desktop there is no browser to hand an address to.
class NoUrlOpener final : public UrlOpener {
public:
    bool canOpen(const QUrl&) const override { return false; }
    QCoro::Task<bool> open(const QUrl&) override { co_return false; }
};

} // namespace quelmar
