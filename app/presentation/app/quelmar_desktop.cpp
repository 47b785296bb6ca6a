/*
 * Builds the desktop program's parts from services already registered in the core's locator. The
 * blocs are made first, then the window behaviour and the tray wrapper, which share the server
 * bloc, then the notice host, and last the page set into the window. The members are declared in
 * that same order, so destruction runs in reverse and the blocs go last, after the parts holding
 * references into them.
 */
#include "presentation/app/quelmar_desktop.h"

#include "bedrock/services/localization_service.h"
#include "bloc/server/blocs_wrapper.h"
#include "bloc/server/server_bloc.h"
#include "bloc/settings/settings_bloc.h"
#include "core/app_core.h"
#include "core/di/platform_services.h"
#include "presentation/app/desktop_shell.h"
#include "presentation/app/main_window.h"
#include "presentation/pages/server_control_page.h"
#include "presentation/widgets/error_screens.h"
#include "services/docs_service.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/tray_service.h"
#include "services/update_service.h"

namespace quelmar {

QuelmarDesktop::QuelmarDesktop(AppCore& core, MainWindow& window, std::function<bool()> systemPrefersDark,
                               std::function<void(int)> exitProcess, QObject* parent)
    : QObject(parent) {
    bedrock::ServiceLocator& locator = core.locator();
    PlatformServices& platform = locator.get<PlatformServices>();
    auto& localization = locator.get<bedrock::LocalizationService>();
    auto& tray = locator.get<TrayService>();
    auto& network = locator.get<NetworkInfoService>();

    // The bloc references taken just below are handed to every later part, so this must exist
    // before any of them.
    _blocs = std::make_unique<BlocsWrapper>(locator, core.startMinimized(), core.port());
    ServerBloc& serverBloc = _blocs->serverBloc();
    SettingsBloc& settingsBloc = _blocs->settingsBloc();
    // Each callback is moved into its one consumer, so the parameter is empty afterwards and must
    // not be used again here.
    _desktopApp = std::make_unique<DesktopApp>(window, serverBloc, settingsBloc, tray, network,
                                               std::move(systemPrefersDark));
    _trayWrapper = std::make_unique<TrayWrapper>(window, serverBloc, tray, locator.get<TcpServerService>(),
                                                 network, localization, std::move(exitProcess));
    const DeploymentConfig& deployment = platform.deployment;
    _home = std::make_unique<AppHome>(
        window, AppHome::Notices{localization, locator.get<SettingsService>(), locator.get<UpdateService>(),
                                 *platform.urlOpener, deployment.websiteBaseUrl, deployment.supportEmail});
    HeaderContext header{locator.get<DocsService>(),
                         settingsBloc,
                         locator.get<ThemeService>(),
                         locator.get<UpdateService>(),
                         localization,
                         *platform.urlOpener,
                         deployment.websiteBaseUrl,
                         deployment.playStoreUrl,
                         deployment.appStoreUrl};
    // A page that cannot be built leaves its report in its place.
    try {
        // If the page's constructor throws, the language frees the allocation from this new before
        // the handler runs. The window then gets a screen with the exception text and the support
        // address.
        window.setContent(new ServerControlPage(serverBloc, header));
    } catch (const std::exception& error) {
        window.setContent(new ErrorWidgetScreen(QString::fromUtf8(error.what()), deployment.supportEmail));
    }
    // Runs after either branch, so notices are scheduled whichever content ended up in the window.
    _home->showNoticesAfterFirstFrame();
}

// Defined here, where the four owned types are complete, because unique_ptr must see them to
// delete them; the header only forward-declares them.
QuelmarDesktop::~QuelmarDesktop() = default;

} // namespace quelmar
