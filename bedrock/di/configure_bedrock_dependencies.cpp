/*
 * Fills the locator with the shared services. The preferences store is opened and registered at
 * once. The others are lazy factories that resolve their own dependencies through the locator on
 * first lookup. The navigation mode service is built asynchronously before the task ends. The
 * factories capture the locator by reference, so it must outlive every first lookup.
 */
#include "bedrock/di/configure_bedrock_dependencies.h"

#include "bedrock/channels/channel_registry.h"
#include "bedrock/cloud/cloud_app.h"
#include "bedrock/di/service_locator.h"
#include "bedrock/services/firebase_service.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/services/logger_service.h"
#include "bedrock/services/navigation_mode_service.h"
#include "bedrock/services/remote_config_service.h"
#include "bedrock/storage/preferences_store.h"

namespace bedrock {

QCoro::Task<> configureBedrockDependencies(BedrockConfig config, ServiceLocator& locator) {
    // An empty preferencesPath selects the store's default file.
    auto store = std::make_shared<PreferencesStore>(
        config.preferencesPath.isEmpty() ? PreferencesStore::defaultFilePath() : config.preferencesPath);
    // The load warning is held back until the logger's factory exists and is logged below.
    const std::optional<QString> storeWarning = store->load();
    locator.registerSingleton<PreferencesStore>(store);

    locator.registerLazySingleton<LoggerService>([sink = config.logSink] {
        auto logger = std::make_shared<LoggerService>();
        logger->setSink(sink);
        return logger;
    });
    locator.registerLazySingleton<FirebaseService>([&locator, options = config.optionsSource] {
        return std::make_shared<FirebaseService>(locator.get<LoggerService>(), *options);
    });
    locator.registerLazySingleton<FirebaseCrashlyticsService>(
        [&locator] { return std::make_shared<FirebaseCrashlyticsService>(locator.get<LoggerService>()); });
    locator.registerLazySingleton<RemoteConfigService>(
        [&locator] { return std::make_shared<RemoteConfigService>(locator.get<LoggerService>()); });
    locator.registerLazySingleton<GuidesService>([&locator] {
        // Looking up the remote config service first makes sure it is created before the guides
        // service.
        locator.get<RemoteConfigService>();
        return std::make_shared<GuidesService>(locator.get<LoggerService>());
    });
    // config is copied into the factory, so the locales and path outlive this coroutine.
    locator.registerLazySingleton<LocalizationService>([&locator, config] {
        return std::make_shared<LocalizationService>(locator.get<LoggerService>(),
                                                     locator.get<PreferencesStore>(), config.supportedLocales,
                                                     config.fallbackLocale, config.translationsPath);
    });
    if (storeWarning) {
        locator.get<LoggerService>().log(*storeWarning, QStringLiteral("PreferencesStore"),
                                         LogLevel::warning);
    }
    // Because of this await, the caller's co_await finishes only once the navigation mode service
    // is registered.
    co_await locator.registerSingletonAsync<NavigationModeService>([&locator] {
        return NavigationModeService::setup(locator.get<LoggerService>(), ChannelRegistry::instance());
    });
}

} // namespace bedrock
