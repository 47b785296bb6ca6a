/*
 * Registers the platform bundle and the application's services with the locator, constructing each
 * service on the spot. The bundle is moved into a shared pointer that the registry keeps, so the
 * references handed to services stay valid as long as the registry does. Two platform pieces are
 * settled first: the power runner may be swapped for a logging dry-run runner, and a missing
 * network backend is built here. The logger, preferences store, remote config and localization
 * services are fetched from the locator, so they are expected to be registered before this runs.
 */
#include "core/di/configure_dependencies.h"

#include "bedrock/di/service_locator.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/services/logger_service.h"
#include "bedrock/services/remote_config_service.h"
#include "bedrock/storage/preferences_store.h"
#include "platform/dry_run_process_runner.h"
#include "services/auto_start_service.h"
#include "services/command_service.h"
#include "services/docs_service.h"
#include "services/network_backend.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/theme_service.h"
#include "services/tray_service.h"
#include "services/update_service.h"
#include "services/vpn_service.h"

namespace quelmar {

QCoro::Task<> configureDependencies(bedrock::ServiceLocator& locator, PlatformServices platform) {
    // The platform pieces live as long as the services that use them: in the registry too.
    auto held = std::make_shared<PlatformServices>(std::move(platform));
    locator.registerSingleton<PlatformServices>(held);
    // `p` is the registered copy, so the replacements below land in the bundle the registry holds
    // and not in the moved-from argument.
    PlatformServices& p = *held;
    auto& logger = locator.get<bedrock::LoggerService>();
    auto& store = locator.get<bedrock::PreferencesStore>();
    // The swap happens here because the dry-run runner needs the registry's logger;
    // CommandService, built below from `*p.powerRunner`, then only logs its power commands.
    if (p.dryRunPowerCommands) {
        p.powerRunner = std::make_shared<DryRunProcessRunner>(logger);
    }
    // Tests can hand in a backend; only when none was given is the system's own built, from the
    // query runner and the interface lister.
    if (!p.networkBackend) {
        p.networkBackend = makeNetworkBackendForThisSystem(logger, *p.queryRunner, *p.interfaces);
    }

    locator.registerSingleton(std::make_shared<DocsService>(
        locator.get<bedrock::RemoteConfigService>(), logger, locator.get<bedrock::LocalizationService>(),
        *p.urlOpener, p.deployment.docsBaseUrl));
    locator.registerSingleton(std::make_shared<SettingsService>(logger, store));
    locator.registerSingleton(std::make_shared<ThemeService>(logger, store));
    locator.registerSingleton(std::make_shared<VpnService>(logger, *p.interfaces));
    locator.registerSingleton(std::make_shared<CommandService>(logger, *p.powerRunner));
    locator.registerSingleton(
        std::make_shared<UpdateService>(logger, *p.network, p.deployment.websiteBaseUrl));
    locator.registerSingleton(std::make_shared<TrayService>(logger, *p.tray));
    // `autoStart` is moved out of the held bundle, so `p.autoStart` is empty afterwards; nothing
    // later here reads it.
    locator.registerSingleton(
        std::make_shared<AutoStartService>(logger, std::move(p.autoStart), p.executablePath));
    // These two come last because they fetch CommandService and VpnService from the locator, and
    // those are registered above.
    locator.registerSingleton(std::make_shared<TcpServerService>(logger, locator.get<CommandService>(),
                                                                 p.serverTiming, p.serverLimits));
    locator.registerSingleton(std::make_shared<NetworkInfoService>(logger, locator.get<VpnService>(),
                                                                   *p.interfaces, *p.networkBackend));
    // Nothing is awaited; `co_return` only makes this a coroutine.
    co_return;
}

} // namespace quelmar
