#include "bedrock/async/spawn.h"
#include "bedrock/config/assets.h"
#include "bedrock/io/print_line.h"
#include "bedrock/theme/app_theme.h"
#include "config/deployment_config.h"
#include "core/app_core.h"
#include "core/error/app_error_info.h"
#include "core/front_end.h"
#include "platform/single_instance.h"
#include "platform/stop_request_watcher.h"
#include "presentation/app/desktop_shell.h"
#include "presentation/app/main_window.h"
#include "presentation/app/quelmar_desktop.h"
#include "presentation/desktop_url_opener.h"
#include "presentation/qt_tray_facility.h"
#include "presentation/widgets/error_screens.h"
#include "services/tcp_server_service.h"
#include "services/tray_service.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>
#include <QSystemTrayIcon>

#include <cstdio>
#include <cstdlib>

namespace quelmar {

namespace {

// The desktop's palette, never the program's own (which lives on its windows).
bool systemPrefersDark() {
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// Needs nothing that may have failed: the address comes from the deployment file when it reads.
QString supportEmailForFallback() {
    try {
        return DeploymentConfig::load(DeploymentConfig::defaultPath()).supportEmail;
    } catch (const std::exception&) {
        return QStringLiteral("the address on the product's web site");
    }
}

struct DesktopRun {
    MainWindow window;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<QuelmarDesktop> root;
    std::unique_ptr<FallbackApp> fallback;
    bool ending = false;
};

QCoro::Task<> start(DesktopRun& run, std::shared_ptr<TrayFacility> tray) {
    // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
    auto platform = run.core->systemPlatform(std::move(tray), std::make_shared<DesktopUrlOpener>());
    const std::optional<QString> failure = co_await run.core->start(std::move(platform));
    if (failure) {
        run.window.QWidget::hide();
        run.fallback = std::make_unique<FallbackApp>(*failure, supportEmailForFallback(), [] {
            std::fflush(stdout);
            std::_Exit(1);
        });
        run.fallback->show();
        co_return;
    }
    run.root = std::make_unique<QuelmarDesktop>(*run.core, run.window, systemPrefersDark, exitSoon);
    co_await run.core->handleStartupBehavior();
}

// A log-out ends the program like its exit item, without asking: server stopped, tray icon gone.
QCoro::Task<> end(DesktopRun& run, StopRequestWatcher& watcher) {
    co_await run.core->stop();
    if (run.root) {
        co_await run.core->locator().get<TrayService>().dispose();
    }
    watcher.acknowledge();
    exitSoon(0);
}

std::shared_ptr<TrayFacility> trayFacility(MainWindow& window) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        return std::make_shared<QtTrayFacility>();
    }
    // Without a tray a hidden window could never come back: closing only minimizes it.
    bedrock::printLine(
        stderr, QStringLiteral("No system tray on this desktop: closing the window minimizes it instead."));
    window.setCloseMinimizes(true);
    return std::make_shared<UnavailableTrayFacility>(
        QStringLiteral("No system tray is available on this desktop"));
}

} // namespace

} // namespace quelmar

// Exported like every symbol of the program's libraries (one marked export alone would hide all
// others from a Windows DLL's automatic exports).
extern "C" int quelmar_desktop_main(int argc, char** argv) {
    using namespace quelmar;
    QApplication app(argc, argv);
    prepareApplication();
    int exitCode = 0;
    const std::optional<CommandLine> options = readCommandLine(exitCode);
    if (!options) {
        return exitCode;
    }
    // Before the port or the settings are touched: a second start only brings the first forward.
    SingleInstance instance;
    if (!instance.claim()) {
        return 0;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(bedrock::AppTheme::font(bedrock::TextStyle::bodyMedium));
    QApplication::setWindowIcon(QIcon(bedrock::assetPath(QStringLiteral("assets/icons/app_icon.png"))));
    QApplication::setQuitOnLastWindowClosed(false);
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("app.quelmar.QuelmarDesktop"));
    SystemFacts::setColourSchemeProbe(systemPrefersDark);

    DesktopRun run;
    run.core = std::make_unique<AppCore>(*options, run.window,
                                         StartEnvironment::current(QCoreApplication::arguments().mid(1)));
    QObject::connect(&instance, &SingleInstance::showRequested, &run.window, [&run] {
        if (run.root) {
            run.root->trayWrapper()._showWindow();
        }
    });
    StopRequestWatcher stopRequests;
    QObject::connect(&stopRequests, &StopRequestWatcher::stopRequested, &app, [&run, &stopRequests] {
        if (!run.ending) {
            run.ending = true;
            bedrock::spawn(end(run, stopRequests));
        }
    });
    bedrock::spawn(start(run, trayFacility(run.window)));
    const int code = QApplication::exec();
    run.root.reset();
    run.core.reset();
    return code;
}
