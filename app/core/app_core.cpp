/*
 * Owns the service registry and the start-up sequence for one run. Start-up errors come back as
 * text, and later errors go to the process-wide error handler. The port() method and the logger
 * hookup rely on services that start() registers. stop() checks the registration itself.
 */
#include "core/app_core.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"
#include "core/di/platform_setup.h"
#include "core/error/error_handler.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"

namespace quelmar {

AppCore::AppCore(CommandLine options, WindowManager& window, StartEnvironment environment)
    : _options(std::move(options))
    , _bootstrap(_locator, window, std::move(environment)) {}

AppCore::~AppCore() {
    // The logger is detached first, so nothing logs through a logger that the reset below
    // destroys.
    ErrorHandler::instance().setLogger(nullptr);
    _locator.reset();
}

std::function<PlatformServices()> AppCore::systemPlatform(std::shared_ptr<TrayFacility> tray,
                                                          std::shared_ptr<UrlOpener> urlOpener) const {
    // The options are captured by copy, so the factory works from the values held when it was
    // made.
    return [options = _options, tray = std::move(tray), urlOpener = std::move(urlOpener)] {
        return makePlatformServices(options, tray, urlOpener);
    };
}

QCoro::Task<std::optional<QString>> AppCore::start(std::function<PlatformServices()> platform) {
    try {
        co_await _bootstrap.init(std::move(platform));
    } catch (...) {
        const QString error = bedrock::describeError(std::current_exception());
        ErrorHandler::instance().handleError(error, QString());
        co_return error;
    }
    // This is reached only on success; a failed start leaves the handler without this logger.
    ErrorHandler::instance().setLogger(&_locator.get<bedrock::LoggerService>());
    co_return std::nullopt;
}

QCoro::Task<> AppCore::handleStartupBehavior(bool alwaysMinimized) {
    try {
        if (alwaysMinimized) {
            // Goes straight to the minimized path, skipping the mode check and the auto-start
            // fallback.
            co_await _bootstrap._handleMinimizedStartup(_options.port);
        } else {
            co_await _bootstrap.handleStartupBehavior(_options.port);
        }
    } catch (...) {
        ErrorHandler::instance().handleError(bedrock::describeError(std::current_exception()), QString());
    }
}

QCoro::Task<> AppCore::stop() {
    if (_locator.isRegistered<TcpServerService>()) {
        co_await _locator.get<TcpServerService>().dispose();
    }
}

int AppCore::port() {
    return _options.port.value_or(_locator.get<SettingsService>().port());
}

} // namespace quelmar
