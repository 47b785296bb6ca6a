#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace quelmar {

// What the report says about the machine; current() asks the running system.
struct SystemFacts {
    QDateTime nowUtc;
    QString version;
    QString platform;
    QString runtime;
    QString deviceLocale;
    bool darkColourScheme = false;

    static SystemFacts current();
    // How the desktop tells whether the system's colour scheme is dark; without one it is light.
    static void setColourSchemeProbe(std::function<bool()> probe);
};

// A plain-text error report a user can copy into a message to the developer.
class AppErrorInfo {
public:
    // `appLocale` is given by screens that know the UI language ("es"; empty when unreadable).
    static QString collect(const QString& error, const std::optional<QString>& appLocale = std::nullopt,
                           const SystemFacts& facts = SystemFacts::current());
};

} // namespace quelmar
