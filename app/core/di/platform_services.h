#pragma once

#include "bedrock/services/logger_service.h"
#include "config/deployment_config.h"
#include "services/auto_start_service.h"
#include "services/tcp_server_service.h"

#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace quelmar {

class InterfaceLister;
class NetworkBackend;
class ProcessRunner;
class TrayFacility;
class UrlOpener;

// Everything the application's services need from the operating system, chosen once at start:
// the real pieces in the program, fakes in tests.
struct PlatformServices {
    DeploymentConfig deployment;
    // Empty for the user's configuration folder.
    QString preferencesPath;
    bedrock::LoggerService::Sink logSink;
    QString executablePath;
    std::shared_ptr<ProcessRunner> queryRunner;
    std::shared_ptr<ProcessRunner> powerRunner;
    // Power commands are only logged, through a runner made with the registry's logger.
    bool dryRunPowerCommands = false;
    std::shared_ptr<InterfaceLister> interfaces;
    // The system's own when left empty (it needs the registry's logger).
    std::shared_ptr<NetworkBackend> networkBackend;
    std::shared_ptr<TrayFacility> tray;
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<QNetworkAccessManager> network;
    // Handed over to the auto-start service.
    std::unique_ptr<AutoStartBackend> autoStart;
    TcpServerTiming serverTiming;
    TcpServerLimits serverLimits;
};

} // namespace quelmar
