/*
 * Builds each state holder from the service registry on its first request and keeps it, so later
 * calls return the same instance. The settings holder is sent its load event once, at creation.
 * The server holder gets the start port and the minimized flag given to the constructor.
 */
#include "bloc/server/blocs_wrapper.h"

#include "bedrock/di/service_locator.h"
#include "bloc/server/server_bloc.h"
#include "bloc/settings/settings_bloc.h"
#include "services/auto_start_service.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/theme_service.h"

namespace quelmar {

BlocsWrapper::BlocsWrapper(bedrock::ServiceLocator& locator, bool startMinimized, int initialPort,
                           QObject* parent)
    : QObject(parent)
    , _locator(locator)
    , _startMinimized(startMinimized)
    , _initialPort(initialPort) {}

BlocsWrapper::~BlocsWrapper() = default;

SettingsBloc& BlocsWrapper::settingsBloc() {
    // The holder is created on the first call only, so OnLoadSettings is added once, whichever
    // screen asks first.
    if (!_settingsBloc) {
        _settingsBloc =
            std::make_unique<SettingsBloc>(_locator.get<SettingsService>(), _locator.get<ThemeService>());
        _settingsBloc->add(OnLoadSettings{});
    }
    return *_settingsBloc;
}

ServerBloc& BlocsWrapper::serverBloc() {
    if (!_serverBloc) {
        _serverBloc = std::make_unique<ServerBloc>(
            _locator.get<TcpServerService>(), _locator.get<NetworkInfoService>(),
            _locator.get<AutoStartService>(), _locator.get<SettingsService>(), _initialPort, _startMinimized);
    }
    return *_serverBloc;
}

} // namespace quelmar
