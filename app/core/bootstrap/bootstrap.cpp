/*
 * Runs start-up in a fixed order. It decides the minimized mode, prints the start details and
 * configures the window hidden or visible. It then builds the platform services, registers the
 * bedrock and application dependencies, and initialises the start-up service.
 * handleStartupBehavior later applies the mode: a minimized start sets the port, starts the server
 * and hides the window. A windowed start switches to that minimized path when auto-start is
 * registered. All output goes through the environment's print function.
 */
#include "core/bootstrap/bootstrap.h"

#include "bedrock/async/spawn.h"
#include "bedrock/di/configure_bedrock_dependencies.h"
#include "bedrock/di/service_locator.h"
#include "bedrock/io/print_line.h"
#include "bedrock/locales/app_locales.h"
#include "config/desktop_firebase_options_provider.h"
#include "core/bootstrap/window_manager.h"
#include "core/di/configure_dependencies.h"
#include "core/di/startup_service.h"
#include "platform/windows_args.h"
#include "services/auto_start_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/tray_service.h"

#include <QCoreApplication>

namespace quelmar {

const QString Bootstrap::windowTitle = QStringLiteral("Quelmar Desktop");

namespace {
const QString minimizedArgument = QStringLiteral("--minimized");

QString bracketed(const QStringList& list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}
} // namespace

// An unset QUELMAR_MINIMIZED becomes nullopt, which is distinct from a variable that is set but
// empty.
StartEnvironment StartEnvironment::current(QStringList entryArguments) {
    const QByteArray variable = qgetenv("QUELMAR_MINIMIZED");
    return {std::move(entryArguments), QCoreApplication::arguments(),
            qEnvironmentVariableIsSet("QUELMAR_MINIMIZED") ? std::optional(QString::fromLocal8Bit(variable))
                                                           : std::nullopt,
            &WindowsArgs::hasMinimizedArg, [](const QString& line) { bedrock::printLine(stdout, line); }};
}

Bootstrap::Bootstrap(bedrock::ServiceLocator& locator, WindowManager& window, StartEnvironment environment)
    : _locator(locator)
    , _window(window)
    , _environment(std::move(environment)) {}

QCoro::Task<> Bootstrap::init(std::function<PlatformServices()> platform) {
    // Decided before the window is configured, because _initializeWindow reads it.
    _startMinimized = _checkStartMinimized(_environment);
    _logStartupInfo();
    _initializeWindow();

    PlatformServices services = platform();
    bedrock::BedrockConfig config{std::make_shared<DesktopFirebaseOptionsProvider>(services.deployment.cloud),
                                  bedrock::AppLocales::locales(),
                                  {QStringLiteral("en"), {}, {}},
                                  QStringLiteral("assets/translations"),
                                  services.preferencesPath,
                                  services.logSink};
    // Awaited in order, so the bedrock registrations finish before the application ones begin.
    co_await bedrock::configureBedrockDependencies(config, _locator);
    co_await configureDependencies(_locator, std::move(services));

    // A start-up service failure is printed and swallowed, so init still succeeds. Only the
    // registration failures above reach the caller.
    try {
        co_await StartupService::init(_locator);
    } catch (...) {
        _environment.print(QStringLiteral("⚠️ StartupService partially failed: ") +
                           bedrock::describeError(std::current_exception()));
    }
}

bool Bootstrap::_checkStartMinimized(const StartEnvironment& environment) {
    // Any one source is enough. The variable must be exactly "true", so "1" or "TRUE" do not
    // count. An empty command-line check is skipped.
    return environment.entryArguments.contains(minimizedArgument) ||
           environment.runtimeArguments.contains(minimizedArgument) ||
           environment.minimizedVariable == QStringLiteral("true") ||
           (environment.commandLineHasMinimized && environment.commandLineHasMinimized());
}

void Bootstrap::_logStartupInfo() const {
    _environment.print(QStringLiteral("🚀 App started with args: ") + bracketed(_environment.entryArguments));
    _environment.print(QStringLiteral("🚀 Runtime args: ") + bracketed(_environment.runtimeArguments));
    _environment.print(QStringLiteral("🚀 Start minimized: ") +
                       (_startMinimized ? QStringLiteral("true") : QStringLiteral("false")));
}

void Bootstrap::_initializeWindow() {
    if (_startMinimized) {
        _window.configureHidden(windowSize, windowTitle);
    } else {
        _window.configureVisible(windowSize, windowTitle);
    }
}

QCoro::Task<> Bootstrap::handleStartupBehavior(std::optional<int> portOverride) {
    if (_startMinimized) {
        co_await _handleMinimizedStartup(portOverride);
    } else {
        co_await _handleWindowsMinimizedFallback(portOverride);
    }
}

QCoro::Task<> Bootstrap::_handleMinimizedStartup(std::optional<int> portOverride) {
    _environment.print(QStringLiteral("🚀 Auto-starting server (minimized)..."));
    auto& server = _locator.get<TcpServerService>();
    // The override wins: --port 9000 with a stored 8080 listens on 9000.
    server.setPort(portOverride.value_or(_locator.get<SettingsService>().port()));
    // The tray is marked running only if the start succeeded, but the window is hidden either way.
    if (co_await server.startServer()) {
        co_await _locator.get<TrayService>().setServerRunning(true);
    }
    _window.hide();
}

QCoro::Task<> Bootstrap::_handleWindowsMinimizedFallback(std::optional<int> portOverride) {
    try {
        // Without a registered auto-start, a windowed start is left as it is.
        if (!_locator.get<AutoStartService>().isEnabled()) {
            co_return;
        }
        _environment.print(
            QStringLiteral("⚠️ Auto-start enabled but --minimized not detected, applying fallback"));
        // Set before starting, so startMinimized() reports the mode the run actually ended up in.
        _startMinimized = true;
        co_await _handleMinimizedStartup(portOverride);
    } catch (...) {
        _environment.print(QStringLiteral("⚠️ Windows minimized fallback failed: ") +
                           bedrock::describeError(std::current_exception()));
    }
}

} // namespace quelmar
