/*
 * Gathers facts about the machine and formats them, with an error message, into a plain-text
 * report of "Label: value" lines. The dark-scheme probe is a process-wide function that the
 * desktop installs; until then the theme reads as light. Callers such as tests can pass their own
 * SystemFacts to collect.
 */
#include "core/error/app_error_info.h"

#include "bedrock/services/platform_name.h"
#include "services/update_service.h"

#include <QLocale>
#include <QSysInfo>

namespace quelmar {

namespace {
// A function-local static is built on first use, so setting the probe never depends on the order
// of static initialisation.
std::function<bool()>& colourSchemeProbe() {
    static std::function<bool()> probe;
    return probe;
}

bool systemPrefersDark() {
    // An empty probe is never called and reads as light.
    return colourSchemeProbe() && colourSchemeProbe()();
}
} // namespace

void SystemFacts::setColourSchemeProbe(std::function<bool()> probe) {
    colourSchemeProbe() = std::move(probe);
}

SystemFacts SystemFacts::current() {
    return {QDateTime::currentDateTimeUtc(),
            productVersion(),
            bedrock::platformName() + QLatin1Char(' ') + QSysInfo::prettyProductName(),
            QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()),
            QLocale::system().name(),
            systemPrefersDark()};
}

QString AppErrorInfo::collect(const QString& error, const std::optional<QString>& appLocale,
                              const SystemFacts& facts) {
    QString report;
    const auto line = [&report](const QString& text) { report += text + QLatin1Char('\n'); };
    // Converted to UTC before formatting, so even a local QDateTime gets a correct time with the
    // "Z" suffix and milliseconds.
    line(QStringLiteral("Timestamp: ") +
         facts.nowUtc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z'));
    line(QStringLiteral("Version: ") + facts.version);
    line(QStringLiteral("Platform: ") + facts.platform);
    line(facts.runtime);
    line(QStringLiteral("Device locale: ") + facts.deviceLocale);
    line(QStringLiteral("Theme: ") +
         (facts.darkColourScheme ? QStringLiteral("dark") : QStringLiteral("light")));
    // The line appears only when a screen passes a locale; an empty locale prints "unknown".
    if (appLocale) {
        line(QStringLiteral("App locale: ") +
             (appLocale->isEmpty() ? QStringLiteral("unknown") : *appLocale));
    }
    line(QStringLiteral("Error: ") + error);
    return report;
}

} // namespace quelmar
