#pragma once

#include "command_line.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace bedrock {
class LoggerService;
class PreferencesStore;
} // namespace bedrock

namespace quelmar {

class CommandService;
class InterfaceLister;
class NetworkBackend;
class NetworkInfoService;
class ProcessRunner;
class SettingsService;
class TcpServerService;
class VpnService;

// The program without window or tray: the control server, its log on standard output.
class HeadlessApp : public QObject {
    Q_OBJECT
public:
    explicit HeadlessApp(const CommandLine& options, QObject* parent = nullptr);
    ~HeadlessApp() override;

    QCoro::Task<> start();
    QCoro::Task<> stop();

private:
    QCoro::Task<> printConnectionDetails(int port);

    CommandLine _options;
    std::unique_ptr<bedrock::LoggerService> _logger;
    std::unique_ptr<bedrock::PreferencesStore> _store;
    std::unique_ptr<ProcessRunner> _queryRunner;
    std::unique_ptr<ProcessRunner> _powerRunner;
    std::unique_ptr<SettingsService> _settings;
    std::unique_ptr<CommandService> _commands;
    std::unique_ptr<TcpServerService> _server;
    std::unique_ptr<InterfaceLister> _interfaces;
    std::unique_ptr<VpnService> _vpn;
    std::unique_ptr<NetworkBackend> _networkBackend;
    std::unique_ptr<NetworkInfoService> _network;
};

} // namespace quelmar
