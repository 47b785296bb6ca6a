/*
 * Turns control-server, network and user events into ServerState snapshots. Service signals are
 * re-queued as events, and onEvent handles each one in one of two ways: it publishes a modified
 * copy of the current state, or it awaits the control server, settings or auto-start service. The
 * constructor subscribes to the status, log and network streams and fetches network info once in
 * the background. close() cuts the subscriptions before disposing of the services, so no late
 * signal adds an event afterwards.
 */
#include "bloc/server/server_bloc.h"

#include "services/auto_start_service.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"

#include <QCoro/QCoroTimer>
#include <QLoggingCategory>

namespace quelmar {

namespace {
// A developer trace, off unless QT_LOGGING_RULES="quelmar.trace.debug=true".
Q_LOGGING_CATEGORY(developerTrace, "quelmar.trace", QtWarningMsg)
} // namespace

ServerBloc::ServerBloc(TcpServerService& server, NetworkInfoService& network, AutoStartService& autoStart,
                       SettingsService& settings, int initialPort, bool startMinimized,
                       std::chrono::milliseconds portChangePause, QObject* parent)
    : Bloc(ServerState{server.status(), {}, std::nullopt, std::nullopt, VpnInfo::notConnected(), initialPort},
           parent)
    , _server(server)
    , _network(network)
    , _autoStart(autoStart)
    , _settings(settings)
    , _portChangePause(portChangePause) {
    // Queued connections run each handler later from the event loop, not inside the emitting
    // service call. The handles are kept so close() can disconnect them.
    _subscriptions << connect(
        &server, &TcpServerService::statusStream, this,
        [this](ServerStatus status) { add(OnServerStatusChanged{status}); }, Qt::QueuedConnection);
    _subscriptions << connect(
        &server, &TcpServerService::logStream, this,
        [this](const LogEntry& entry) { add(OnLogReceived{entry}); }, Qt::QueuedConnection);
    _subscriptions << connect(
        &network, &NetworkInfoService::networkInfoStream, this,
        [this](const NetworkInfo& info) {
            add(OnNetworkInfoChanged{info.ipAddress, info.macAddress, info.vpnInfo});
        },
        Qt::QueuedConnection);
    // This is not awaited, so construction returns at once. The first info is added as an event
    // when the lookup finishes.
    bedrock::spawn(_loadInitialNetworkInfo());
    if (!startMinimized) {
        _network.startMonitoring();
    }
}

QCoro::Task<> ServerBloc::_loadInitialNetworkInfo() {
    const NetworkInfo info = co_await _network.getNetworkInfo();
    qCDebug(developerTrace).noquote()
        << QStringLiteral("🔵 Initial network info: IP=") + info.ipAddress.value_or(QStringLiteral("null")) +
               QStringLiteral(", MAC=") + info.macAddress.value_or(QStringLiteral("null"));
    add(OnNetworkInfoChanged{info.ipAddress, info.macAddress, info.vpnInfo});
}

QCoro::Task<> ServerBloc::onEvent(ServerEvent event) {
    if (std::holds_alternative<OnStartServer>(event)) {
        co_await _onStartServer();
    } else if (std::holds_alternative<OnStopServer>(event)) {
        co_await _server.stopServer();
    } else if (const auto* status = std::get_if<OnServerStatusChanged>(&event)) {
        publish(state().copyWith({.status = status->status}));
    } else if (const auto* log = std::get_if<OnLogReceived>(&event)) {
        QList<LogEntry> logs = state().logs;
        logs.append(log->entry);
        // Keeps at most maxLogLines entries. With 100 already held, the 101st entry drops the
        // oldest one.
        if (static_cast<std::size_t>(logs.size()) > maxLogLines) {
            logs.removeFirst();
        }
        publish(state().copyWith({.logs = logs}));
    } else if (std::holds_alternative<OnClearLogs>(event)) {
        publish(state().copyWith({.logs = QList<LogEntry>{}}));
    } else if (const auto* info = std::get_if<OnNetworkInfoChanged>(&event)) {
        // An address missing from the event clears the stored one. For example, an empty ipAddress
        // sets clearIpAddress, so the field goes blank instead of keeping the old address.
        publish(state().copyWith({.ipAddress = info->ipAddress,
                                  .macAddress = info->macAddress,
                                  .vpnInfo = info->vpnInfo,
                                  .clearIpAddress = !info->ipAddress,
                                  .clearMacAddress = !info->macAddress}));
    } else if (const auto* port = std::get_if<OnSetPort>(&event)) {
        co_await _onSetPort(port->port);
    }
}

QCoro::Task<> ServerBloc::_onStartServer() {
    // The port in state is pushed to the server before every start, so a port chosen while stopped
    // takes effect.
    _server.setPort(state().port);
    const bool started = co_await _server.startServer();
    // The first successful start registers the program to start with the system.
    if (started && !_autoStart.isEnabled()) {
        co_await _autoStart.enable();
    }
}

// The state changes first, so the page shows the new port at once. A running server is stopped,
// paused for portChangePause (200 ms by default) and started again on the new port.
QCoro::Task<> ServerBloc::_onSetPort(int port) {
    publish(state().copyWith({.port = port}));
    co_await _settings.setPort(port);
    _server.setPort(port);
    if (_server.status() == ServerStatus::running) {
        co_await _server.stopServer();
        co_await QCoro::sleepFor(_portChangePause);
        co_await _server.startServer();
    }
}

QCoro::Task<> ServerBloc::close() {
    for (const QMetaObject::Connection& subscription : _subscriptions) {
        disconnect(subscription);
    }
    _subscriptions.clear();
    _network.dispose();
    co_await _server.dispose();
    co_await Bloc::close();
}

} // namespace quelmar
