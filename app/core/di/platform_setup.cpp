/*
 * Builds the PlatformServices bundle for a real run from the parsed options and the deployment
 * configuration file. The query and power runners are separate QProcessRunner objects; --dry-run
 * only sets a flag, and configureDependencies makes the swap. The auto-start backend is picked at
 * compile time for Windows or Linux. Server limits start from the TcpServerLimits defaults and
 * take each value the deployment sets, while an allowedPeers list with any rejected entry stops
 * the start with an exception.
 */
#include "core/di/platform_setup.h"

#include "platform/interface_lister.h"
#include "platform/process_runner.h"
#include "platform/tray_facility.h"
#include "platform/url_opener.h"
#include "services/auto_start_service.h"
#include "services/network_backend.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include "bedrock/io/print_line.h"

namespace quelmar {

PlatformServices makePlatformServices(const CommandLine& options, std::shared_ptr<TrayFacility> tray,
                                      std::shared_ptr<UrlOpener> urlOpener) {
    PlatformServices platform;
    platform.deployment = DeploymentConfig::load(DeploymentConfig::defaultPath());
    platform.executablePath = QCoreApplication::applicationFilePath();
    // Only with --verbose is a sink set; each record is then composed into one line and written to
    // standard error.
    if (options.verbose) {
        platform.logSink = [](const bedrock::LogRecord& record) {
            bedrock::printLine(stderr, bedrock::LoggerService::composeLine(record));
        };
    }
    platform.queryRunner = std::make_shared<QProcessRunner>();
    platform.powerRunner = std::make_shared<QProcessRunner>();
    platform.dryRunPowerCommands = options.dryRun;
    platform.interfaces = std::make_shared<QtInterfaceLister>();
    platform.network = std::make_shared<QNetworkAccessManager>();
    platform.urlOpener = std::move(urlOpener);
    platform.tray = std::move(tray);
#ifdef Q_OS_WIN
    // The Windows backend gets a reference to the query runner, which the bundle's shared pointer
    // keeps alive.
    platform.autoStart = makeWindowsAutoStartBackend(*platform.queryRunner, platform.executablePath);
#else
    platform.autoStart = makeLinuxAutoStartBackend(platform.executablePath, defaultAutostartDir());
#endif
    const DeploymentConfig& deployment = platform.deployment;
    if (deployment.allowedPeers) {
        QStringList invalid;
        // PeerPolicy reports the entries it rejects through `invalid`; a single rejection aborts,
        // and the message lists all of them joined by ", ".
        platform.serverLimits.peers = PeerPolicy(*deployment.allowedPeers, &invalid);
        if (!invalid.isEmpty()) {
            throw std::runtime_error(
                (QStringLiteral("allowedPeers holds entries that are no address or prefix: ") +
                 invalid.join(QStringLiteral(", ")))
                    .toStdString());
        }
    }
    // Each limit keeps its default unless the deployment sets it: with maxSubscribedConnections
    // absent, maxSubscribed stays at the TcpServerLimits value.
    platform.serverLimits.maxUnsubscribed =
        deployment.maxUnsubscribedConnections.value_or(platform.serverLimits.maxUnsubscribed);
    platform.serverLimits.maxUnsubscribedPerAddress =
        deployment.maxUnsubscribedPerAddress.value_or(platform.serverLimits.maxUnsubscribedPerAddress);
    platform.serverLimits.maxSubscribed =
        deployment.maxSubscribedConnections.value_or(platform.serverLimits.maxSubscribed);
    platform.serverLimits.maxSubscribedPerAddress =
        deployment.maxSubscribedPerAddress.value_or(platform.serverLimits.maxSubscribedPerAddress);
    return platform;
}

} // namespace quelmar
