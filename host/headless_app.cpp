/*
 * Runs the application core without a window. start builds the AppCore with a headless window
 * manager and a platform that has no tray and opens no links, and awaits its start. A failure goes
 * to standard error and becomes exit code 1; on success the server's log is echoed to standard
 * output, the network details are printed, and the startup behaviour is applied. stop reaches the
 * core only when start has created it.
 */
#include "headless_app.h"

#include "bedrock/di/service_locator.h"
#include "bedrock/io/print_line.h"
#include "core/error/app_error_info.h"
#include "platform/tray_facility.h"
#include "platform/url_opener.h"
#include "services/network_info_service.h"
#include "services/tcp_server_service.h"

namespace quelmar {

namespace {

// A missing value prints as "not available" rather than as an empty field.
QString orNotAvailable(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("not available"));
}
} // namespace

HeadlessApp::HeadlessApp(const CommandLine& options)
    : _options(options) {}

QCoro::Task<std::optional<int>> HeadlessApp::start(QStringList entryArguments) {
    _core =
        std::make_unique<AppCore>(_options, _window, StartEnvironment::current(std::move(entryArguments)));
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    auto platform = _core->systemPlatform(
        std::make_shared<UnavailableTrayFacility>(QStringLiteral("No system tray in headless mode")),
        std::make_shared<NoUrlOpener>());
    const std::optional<QString> failure = co_await _core->start(std::move(platform));
    if (failure) {
        // Without a window the fallback screen is its report on standard error.
        bedrock::printLine(stderr,
                           QStringLiteral("Quelmar failed to start\n") + AppErrorInfo::collect(*failure));
        co_return 1;
    }

    auto& server = _core->locator().get<TcpServerService>();
    // The server is also the context object, so the connection ends with the server; being queued,
    // each entry is printed from the event loop rather than inside the call that emitted it.
    QObject::connect(
        &server, &TcpServerService::logStream, &server,
        [](const LogEntry& entry) {
            bedrock::printLine(stdout, entry.formattedTime() + QLatin1Char(' ') + entry.message());
        },
        Qt::QueuedConnection);
    // Awaited before the startup behaviour, so the connection details are printed before anything
    // that step does.
    co_await printConnectionDetails(_core->port());
    co_await _core->handleStartupBehavior(true);
    co_return std::nullopt;
}

QCoro::Task<> HeadlessApp::stop() {
    if (_core) {
        co_await _core->stop();
    }
}

QCoro::Task<> HeadlessApp::printConnectionDetails(int port) {
    const NetworkInfo info = co_await _core->locator().get<NetworkInfoService>().getNetworkInfo();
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

} // namespace quelmar
