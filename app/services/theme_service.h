#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace bedrock {
class LoggerService;
class PreferencesStore;
} // namespace bedrock

namespace quelmar {

enum class ThemeMode { system, light, dark };

QString themeModeText(ThemeMode mode);

// The chosen theme mode, kept between runs; anything unknown reads as light.
class ThemeService {
public:
    ThemeService(bedrock::LoggerService& logger, bedrock::PreferencesStore& store);

    QCoro::Task<> init();

    ThemeMode themeMode() const;
    QCoro::Task<> setThemeMode(ThemeMode mode);

private:
    bedrock::LoggerService& _logger;
    bedrock::PreferencesStore& _store;
};

} // namespace quelmar
