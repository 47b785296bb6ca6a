#pragma once

#include "bedrock/bloc/bloc.h"
#include "bloc/server/server_state.h"

#include <chrono>

namespace quelmar {

class AutoStartService;
class NetworkInfoService;
class SettingsService;
class TcpServerService;

// Between the screens and the control server: every change the page shows passes through its
// events, in order.
class ServerBloc : public bedrock::Bloc<ServerState, ServerEvent> {
public:
    static constexpr std::size_t maxLogLines = 100;

    ServerBloc(TcpServerService& server, NetworkInfoService& network, AutoStartService& autoStart,
               SettingsService& settings, int initialPort, bool startMinimized,
               std::chrono::milliseconds portChangePause = std::chrono::milliseconds(200),
               QObject* parent = nullptr);

    // Unsubscribes, disposes of the network service and the control server, then ignores events.
    QCoro::Task<> close() override;

protected:
    QCoro::Task<> onEvent(ServerEvent event) override;

private:
    QCoro::Task<> _loadInitialNetworkInfo();
    QCoro::Task<> _onStartServer();
    QCoro::Task<> _onSetPort(int port);

    TcpServerService& _server;
    NetworkInfoService& _network;
    AutoStartService& _autoStart;
    SettingsService& _settings;
    std::chrono::milliseconds _portChangePause;
    QList<QMetaObject::Connection> _subscriptions;
};

} // namespace quelmar
