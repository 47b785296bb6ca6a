#pragma once

#include "bedrock/bloc/bloc.h"
#include "bloc/settings/settings_state.h"

namespace quelmar {

class SettingsService;
class ThemeService;

// The settings that the screens render: theme mode and port. Its creator adds OnLoadSettings.
class SettingsBloc : public bedrock::Bloc<SettingsState, SettingsEvent> {
public:
    SettingsBloc(SettingsService& settings, ThemeService& theme, QObject* parent = nullptr);

protected:
    QCoro::Task<> onEvent(SettingsEvent event) override;

private:
    SettingsService& _settings;
    ThemeService& _theme;
};

} // namespace quelmar
