#include "core/bootstrap/bootstrap.h"

#include "async/spawn.h"
#include "config/desktop_firebase_options_provider.h"
#include "core/bootstrap/window_manager.h"
#include "core/di/configure_dependencies.h"
#include "core/di/startup_service.h"
#include "di/configure_bedrock_dependencies.h"
#include "di/service_locator.h"
#include "io/print_line.h"
#include "locales/app_locales.h"
#include "services/auto_start_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/tray_service.h"
#include "utils/windows_args.h"

#include <QCoreApplication>

namespace quelmar {

bool Bootstrap::startMinimized = false;

namespace {
const QString minimizedArgument = QStringLiteral("--minimized");
const QString windowTitle = QStringLiteral("Quelmar Desktop");

QString bracketed(const QStringList& list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}
} // namespace

StartEnvironment StartEnvironment::current(QStringList entryArguments) {
    const QByteArray variable = qgetenv("QUELMAR_MINIMIZED");
    return {std::move(entryArguments), QCoreApplication::arguments(),
            qEnvironmentVariableIsSet("QUELMAR_MINIMIZED") ? std::optional(QString::fromLocal8Bit(variable))
                                                           : std::nullopt,
            &WindowsArgs::hasMinimizedArg, [](const QString& line) { bedrock::printLine(stdout, line); }};
}

QCoro::Task<> Bootstrap::init(bedrock::ServiceLocator& locator, WindowManager& window,
                              StartEnvironment environment, std::function<PlatformServices()> platform) {
    _environment = std::move(environment);
    startMinimized = _checkStartMinimized(_environment);
    _logStartupInfo(_environment);
    co_await _initializeWindow(window);

    PlatformServices services = platform();
    bedrock::BedrockConfig config{std::make_shared<DesktopFirebaseOptionsProvider>(services.deployment.cloud),
                                  bedrock::AppLocales::locales(),
                                  {QStringLiteral("en"), {}, {}},
                                  QStringLiteral("assets/translations"),
                                  services.preferencesPath,
                                  services.logSink};
    co_await bedrock::configureBedrockDependencies(config, locator);
    co_await configureDependencies(locator, std::move(services));

    try {
        co_await StartupService::init(locator);
    } catch (...) {
        _environment.print(QStringLiteral("⚠️ StartupService partially failed: ") +
                           bedrock::describeError(std::current_exception()));
    }
}

bool Bootstrap::_checkStartMinimized(const StartEnvironment& environment) {
    return environment.entryArguments.contains(minimizedArgument) ||
           environment.runtimeArguments.contains(minimizedArgument) ||
           environment.minimizedVariable == QStringLiteral("true") ||
           (environment.commandLineHasMinimized && environment.commandLineHasMinimized());
}

void Bootstrap::_logStartupInfo(const StartEnvironment& environment) {
    environment.print(QStringLiteral("🚀 App started with args: ") + bracketed(environment.entryArguments));
    environment.print(QStringLiteral("🚀 Runtime args: ") + bracketed(environment.runtimeArguments));
    environment.print(QStringLiteral("🚀 Start minimized: ") +
                      (startMinimized ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<> Bootstrap::_initializeWindow(WindowManager& window) {
    co_await window.ensureInitialized();
    if (startMinimized) {
        co_await _configureHiddenWindow(window);
    } else {
        co_await _configureVisibleWindow(window);
    }
}

QCoro::Task<> Bootstrap::_configureVisibleWindow(WindowManager& window) {
    const QSize size(windowWidth, windowHeight);
    co_await window.waitUntilReadyToShow();
    if (window.isFullScreen()) {
        co_await window.setFullScreen(false);
    }
    if (window.isMaximized()) {
        co_await window.unmaximize();
    }
    if (window.isMinimized()) {
        co_await window.restore();
    }
    co_await window.setSize(size);
    co_await window.center();
    co_await window.setMinimumSize(size);
    co_await window.setMaximumSize(size);
    co_await window.setSkipTaskbar(false);
    co_await window.setTitle(windowTitle);
    bedrock::spawn(_finishVisibleWindow(window));
}

QCoro::Task<> Bootstrap::_finishVisibleWindow(WindowManager& window) {
    co_await window.setResizable(false);
    co_await window.setMaximizable(false);
    if (window.isMinimized()) {
        co_await window.restore();
    }
    co_await window.show();
    co_await window.focus();
}

QCoro::Task<> Bootstrap::_configureHiddenWindow(WindowManager& window) {
    const QSize size(windowWidth, windowHeight);
    co_await window.setSize(size);
    co_await window.setMinimumSize(size);
    co_await window.setMaximumSize(size);
    co_await window.setResizable(false);
    co_await window.setMaximizable(false);
    co_await window.setTitle(windowTitle);
    co_await window.hide();
}

QCoro::Task<> Bootstrap::handleStartupBehavior(bedrock::ServiceLocator& locator, WindowManager& window,
                                               std::optional<int> portOverride) {
    if (startMinimized) {
        co_await _handleMinimizedStartup(locator, window, portOverride);
    } else {
        co_await _handleWindowsMinimizedFallback(locator, window, portOverride);
    }
}

QCoro::Task<> Bootstrap::_handleMinimizedStartup(bedrock::ServiceLocator& locator, WindowManager& window,
                                                 std::optional<int> portOverride) {
    _environment.print(QStringLiteral("🚀 Auto-starting server (minimized)..."));
    auto& server = locator.get<TcpServerService>();
    server.setPort(portOverride.value_or(locator.get<SettingsService>().port()));
    if (co_await server.startServer()) {
        co_await locator.get<TrayService>().setServerRunning(true);
    }
    co_await window.hide();
}

QCoro::Task<> Bootstrap::_handleWindowsMinimizedFallback(bedrock::ServiceLocator& locator,
                                                         WindowManager& window,
                                                         std::optional<int> portOverride) {
    try {
        if (!locator.get<AutoStartService>().isEnabled()) {
            co_return;
        }
        _environment.print(
            QStringLiteral("⚠️ Auto-start enabled but --minimized not detected, applying fallback"));
        startMinimized = true;
        co_await _handleMinimizedStartup(locator, window, portOverride);
    } catch (...) {
        _environment.print(QStringLiteral("⚠️ Windows minimized fallback failed: ") +
                           bedrock::describeError(std::current_exception()));
    }
}

} // namespace quelmar
