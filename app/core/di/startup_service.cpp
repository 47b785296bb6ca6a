/*
 * Initialises the logger, then runs the other services' init coroutines one at a time in a fixed
 * order, awaiting each before the next starts. Every step goes through _safeInit, which catches
 * whatever it throws and logs it, so later steps still run after an earlier one fails. Steps fetch
 * their service only when they run, so a failed lookup is caught in the same way. The closing
 * success line is logged even when some steps failed.
 */
#include "core/di/startup_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/di/service_locator.h"
#include "bedrock/services/firebase_service.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/services/logger_service.h"
#include "bedrock/services/remote_config_service.h"
#include "services/auto_start_service.h"
#include "services/command_service.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/theme_service.h"
#include "services/tray_service.h"
#include "services/update_service.h"
#include "services/vpn_service.h"

namespace quelmar {

namespace {
const QString tag = QStringLiteral("StartupService");

// Each step fetches its services when it runs, so that a failing lookup is contained like a
// failing init.
template <typename Service> std::function<QCoro::Task<>()> initOf(bedrock::ServiceLocator& locator) {
    // The locator is captured by reference; it must outlive the loop in init, which awaits each
    // step before moving on.
    return [&locator]() -> QCoro::Task<> { return locator.get<Service>().init(); };
}

// Guides start only after remote config finishes; if remote config throws, the guides' init is
// skipped and one error is logged for both.
QCoro::Task<> initRemoteConfigAndGuides(bedrock::ServiceLocator& locator) {
    co_await locator.get<bedrock::RemoteConfigService>().init();
    co_await locator.get<bedrock::GuidesService>().init();
}
} // namespace

QCoro::Task<> StartupService::init(bedrock::ServiceLocator& locator) {
    // The logger's own init is awaited outside _safeInit, so a failure there ends init with the
    // exception instead of being logged.
    auto& logger = locator.get<bedrock::LoggerService>();
    co_await logger.init();
    logger.log(QStringLiteral("🚀 Initializing services..."), tag);
    // Steps run in exactly this array's order, one after another.
    const std::function<QCoro::Task<>()> steps[] = {
        initOf<bedrock::FirebaseService>(locator),
        initOf<bedrock::FirebaseCrashlyticsService>(locator),
        [&locator] { return initRemoteConfigAndGuides(locator); },
        initOf<bedrock::LocalizationService>(locator),
        initOf<SettingsService>(locator),
        initOf<ThemeService>(locator),
        initOf<VpnService>(locator),
        initOf<NetworkInfoService>(locator),
        initOf<CommandService>(locator),
        initOf<TcpServerService>(locator),
        initOf<TrayService>(locator),
        initOf<AutoStartService>(locator),
        initOf<UpdateService>(locator),
    };
    for (const auto& step : steps) {
        co_await _safeInit(logger, step);
    }
    logger.log(QStringLiteral("🎉 All services initialized"), tag, bedrock::LogLevel::success);
}

// `step` is taken by value so the callable lives in the coroutine frame while its task is awaited;
// describeError turns whatever was thrown into text.
QCoro::Task<> StartupService::_safeInit(bedrock::LoggerService& logger, std::function<QCoro::Task<>()> step) {
    try {
        co_await step();
    } catch (...) {
        // C++ keeps no stack trace with an exception; the failing step is named by its error.
        logger.log(QStringLiteral("❌ Error initializing: ") +
                       bedrock::describeError(std::current_exception()) +
                       QStringLiteral("\n(no stack trace available)"),
                   tag, bedrock::LogLevel::error);
    }
}

} // namespace quelmar
