#include "headless_app.h"

#include "platform_setup.h"

#include "async/spawn.h"
#include "core/bootstrap/bootstrap.h"
#include "core/bootstrap/window_manager.h"
#include "core/error/app_error_info.h"
#include "core/error/error_handler.h"
#include "di/service_locator.h"
#include "io/print_line.h"
#include "services/logger_service.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"

namespace quelmar {

namespace {

QString orNotAvailable(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("not available"));
}
} // namespace

HeadlessApp::HeadlessApp(const CommandLine& options, bedrock::ServiceLocator& locator,
                         HeadlessWindowManager& window)
    : _options(options)
    , _locator(locator)
    , _window(window) {}

QCoro::Task<std::optional<int>> HeadlessApp::start(QStringList entryArguments) {
    try {
        co_await Bootstrap::init(_locator, _window, StartEnvironment::current(std::move(entryArguments)),
                                 [options = _options] { return makePlatformServices(options, false); });
    } catch (...) {
        const QString error = bedrock::describeError(std::current_exception());
        ErrorHandler::instance().handleError(error, QString());
        // Without a window the fallback screen is its report on standard error.
        bedrock::printLine(stderr,
                           QStringLiteral("Quelmar failed to start\n") + AppErrorInfo::collect(error));
        co_return 1;
    }
    ErrorHandler::instance().setLogger(&_locator.get<bedrock::LoggerService>());

    auto& server = _locator.get<TcpServerService>();
    QObject::connect(
        &server, &TcpServerService::logStream, &server,
        [](const LogEntry& entry) {
            bedrock::printLine(stdout, entry.formattedTime() + QLatin1Char(' ') + entry.message());
        },
        Qt::QueuedConnection);
    co_await printConnectionDetails(_options.port.value_or(_locator.get<SettingsService>().port()));
    try {
        co_await Bootstrap::_handleMinimizedStartup(_locator, _window, _options.port);
    } catch (...) {
        ErrorHandler::instance().handleError(bedrock::describeError(std::current_exception()), QString());
    }
    co_return std::nullopt;
}

QCoro::Task<> HeadlessApp::printConnectionDetails(int port) {
    const NetworkInfo info = co_await _locator.get<NetworkInfoService>().getNetworkInfo();
    bedrock::printLine(stdout, QStringLiteral("IP address: ") + orNotAvailable(info.ipAddress));
    bedrock::printLine(stdout, QStringLiteral("MAC address: ") + orNotAvailable(info.macAddress));
    bedrock::printLine(stdout, QStringLiteral("Port: %1").arg(port));
    const VpnInfo& vpn = info.vpnInfo;
    bedrock::printLine(stdout,
                       vpn.isConnected
                           ? QStringLiteral("VPN: connected (%1, %2), the phone may not reach this computer")
                                 .arg(orNotAvailable(vpn.interfaceName), orNotAvailable(vpn.ipAddress))
                           : QStringLiteral("VPN: not detected"));
}

QCoro::Task<> HeadlessApp::stop() {
    if (_locator.isRegistered<TcpServerService>()) {
        co_await _locator.get<TcpServerService>().dispose();
    }
}

} // namespace quelmar
