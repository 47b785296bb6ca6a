/*
 * Maps a theme mode to and from its stored text under one preferences key, so the choice survives
 * restarts. themeMode reads the store on every call and keeps no cache. setThemeMode compares the
 * new mode with that read before writing, so an unchanged mode costs no write and no log line.
 */
#include "services/theme_service.h"

#include "bedrock/services/logger_service.h"
#include "bedrock/storage/preferences_store.h"

namespace quelmar {

namespace {
const QString tag = QStringLiteral("ThemeService");
const QString themeKey = QStringLiteral("theme_mode");
} // namespace

// Light is the default in both directions: an enum value outside the listed cases falls through to
// light here, just as a missing or unknown stored text reads as light in themeMode.
QString themeModeText(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::system:
        return QStringLiteral("system");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::light:
        break;
    }
    return QStringLiteral("light");
}

ThemeService::ThemeService(bedrock::LoggerService& logger, bedrock::PreferencesStore& store)
    : _logger(logger)
    , _store(store) {}

QCoro::Task<> ThemeService::init() {
    _logger.log(QStringLiteral("✅ ThemeService initialized"), tag, bedrock::LogLevel::success);
    co_return;
}

ThemeMode ThemeService::themeMode() const {
    const QString stored = _store.getString(themeKey).value_or(QString());
    if (stored == QStringLiteral("dark")) {
        return ThemeMode::dark;
    }
    if (stored == QStringLiteral("system")) {
        return ThemeMode::system;
    }
    return ThemeMode::light;
}

QCoro::Task<> ThemeService::setThemeMode(ThemeMode mode) {
    if (mode == themeMode()) {
        co_return;
    }
    const QString text = themeModeText(mode);
    co_await _store.setString(themeKey, text);
    _logger.log(QStringLiteral("🎨 Theme changed to: ") + text, tag);
}

} // namespace quelmar
