#include "headless_app.h"

#include "services/command_service.h"
#include "services/dry_run_process_runner.h"
#include "services/interface_lister.h"
#include "services/logger_service.h"
#include "services/network_backend.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/vpn_service.h"
#include "storage/preferences_store.h"

#include <cstdio>

namespace quelmar {

namespace {
void printLine(FILE* stream, const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

QString orNotAvailable(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("not available"));
}
} // namespace

HeadlessApp::HeadlessApp(const CommandLine& options, QObject* parent)
    : QObject(parent)
    , _options(options)
    , _logger(std::make_unique<bedrock::LoggerService>()) {
    if (_options.verbose) {
        _logger->setSink([](const bedrock::LogRecord& record) {
            printLine(stderr, bedrock::LoggerService::composeLine(record));
        });
    }
    _store = std::make_unique<bedrock::PreferencesStore>(bedrock::PreferencesStore::defaultFilePath());
    _queryRunner = std::make_unique<QProcessRunner>();
    if (_options.dryRun) {
        _powerRunner = std::make_unique<DryRunProcessRunner>(*_logger);
    } else {
        _powerRunner = std::make_unique<QProcessRunner>();
    }
    _settings = std::make_unique<SettingsService>(*_logger, *_store);
    _commands = std::make_unique<CommandService>(*_logger, *_powerRunner);
    _server = std::make_unique<TcpServerService>(*_logger, *_commands);
    _interfaces = std::make_unique<QtInterfaceLister>();
    _vpn = std::make_unique<VpnService>(*_logger, *_interfaces);
    _networkBackend = makeNetworkBackendForThisSystem(*_logger, *_queryRunner, *_interfaces);
    _network = std::make_unique<NetworkInfoService>(*_logger, *_vpn, *_interfaces, *_networkBackend);
    connect(
        _server.get(), &TcpServerService::logStream, this,
        [](const LogEntry& entry) {
            printLine(stdout, entry.formattedTime() + QLatin1Char(' ') + entry.message());
        },
        Qt::QueuedConnection);
}

HeadlessApp::~HeadlessApp() = default;

QCoro::Task<> HeadlessApp::start() {
    if (const auto warning = _store->load()) {
        _logger->log(*warning, QStringLiteral("PreferencesStore"), bedrock::LogLevel::warning);
    }
    co_await _logger->init();
    co_await _settings->init();
    co_await _commands->init();
    co_await _server->init();
    co_await _vpn->init();
    co_await _network->init();
    const int port = _options.port.value_or(_settings->port());
    co_await printConnectionDetails(port);
    _server->setPort(port);
    co_await _server->startServer();
}

QCoro::Task<> HeadlessApp::printConnectionDetails(int port) {
    const NetworkInfo info = co_await _network->getNetworkInfo();
    printLine(stdout, QStringLiteral("IP address: ") + orNotAvailable(info.ipAddress));
    printLine(stdout, QStringLiteral("MAC address: ") + orNotAvailable(info.macAddress));
    printLine(stdout, QStringLiteral("Port: %1").arg(port));
    const VpnInfo& vpn = info.vpnInfo;
    printLine(stdout, vpn.isConnected
                          ? QStringLiteral("VPN: connected (%1, %2), the phone may not reach this computer")
                                .arg(orNotAvailable(vpn.interfaceName), orNotAvailable(vpn.ipAddress))
                          : QStringLiteral("VPN: not detected"));
}

QCoro::Task<> HeadlessApp::stop() {
    co_await _server->dispose();
}

} // namespace quelmar
