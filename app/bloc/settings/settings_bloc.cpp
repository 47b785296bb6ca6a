/*
 * Handles settings events by publishing the new state first and persisting it afterwards through
 * the theme or settings service. The screens therefore update before the write completes. Loading
 * reads both stored values and turns isLoading off.
 */
#include "bloc/settings/settings_bloc.h"

#include "services/settings_service.h"
#include "services/theme_service.h"

namespace quelmar {

SettingsBloc::SettingsBloc(SettingsService& settings, ThemeService& theme, QObject* parent)
    : Bloc(SettingsState{}, parent)
    , _settings(settings)
    , _theme(theme) {}

QCoro::Task<> SettingsBloc::onEvent(SettingsEvent event) {
    if (std::holds_alternative<OnLoadSettings>(event)) {
        // Both values are read synchronously, so loading ends in this single step.
        publish(state().copyWith(_theme.themeMode(), _settings.port(), false));
    } else if (const auto* theme = std::get_if<OnChangeTheme>(&event)) {
        publish(state().copyWith(theme->themeMode));
        co_await _theme.setThemeMode(theme->themeMode);
    } else if (const auto* port = std::get_if<OnChangePort>(&event)) {
        // An out-of-range port escapes to the unhandled-error sink; the published port stays.
        publish(state().copyWith(std::nullopt, port->port));
        co_await _settings.setPort(port->port);
    }
}

} // namespace quelmar
