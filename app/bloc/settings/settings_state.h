/*
 * Defines the settings screen state and the three events the settings holder accepts. The state
 * starts as loading, with the system theme and the default port.
 */
#pragma once

#include "models/server_port.h"
#include "services/theme_service.h"

#include <optional>
#include <variant>

namespace quelmar {

struct SettingsState {
    ThemeMode themeMode = ThemeMode::system;
    int port = ServerPort::defaultPort;
    // Stays true until OnLoadSettings is handled.
    bool isLoading = true;

    // Arguments are positional. For example, copyWith(std::nullopt, 8080) changes only the port
    // and keeps the theme and the loading flag.
    SettingsState copyWith(std::optional<ThemeMode> newThemeMode = std::nullopt,
                           std::optional<int> newPort = std::nullopt,
                           std::optional<bool> newIsLoading = std::nullopt) const {
        return {newThemeMode.value_or(themeMode), newPort.value_or(port), newIsLoading.value_or(isLoading)};
    }

    friend bool operator==(const SettingsState&, const SettingsState&) = default;
};

struct OnLoadSettings {
    friend bool operator==(const OnLoadSettings&, const OnLoadSettings&) = default;
};
struct OnChangeTheme {
    ThemeMode themeMode;
    friend bool operator==(const OnChangeTheme&, const OnChangeTheme&) = default;
};
struct OnChangePort {
    int port;
    friend bool operator==(const OnChangePort&, const OnChangePort&) = default;
};

using SettingsEvent = std::variant<OnLoadSettings, OnChangeTheme, OnChangePort>;

} // namespace quelmar
