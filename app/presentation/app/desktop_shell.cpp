/*
 * Ties the main window, server and settings blocs, tray and network service together for the
 * desktop. DesktopApp hides the window on close, restarts network monitoring when a visible window
 * gains focus, mirrors server status changes into the tray and reapplies the theme. TrayWrapper
 * turns tray actions into bloc events or window calls, keeps the tray labels in the current
 * language and runs a confirmed exit. AppHome defers its notices past the current event-loop step,
 * and its coroutines check a QPointer after each await before touching the window. All three hold
 * references, so what they are given must outlive them.
 */
#include "presentation/app/desktop_shell.h"

#include "bedrock/async/spawn.h"
#include "bedrock/locales/json_translator.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/theme/app_theme.h"
#include "bloc/server/server_bloc.h"
#include "bloc/settings/settings_bloc.h"
#include "presentation/app/main_window.h"
#include "presentation/widgets/dialogs/dialogs.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/update_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace quelmar {

DesktopApp::DesktopApp(MainWindow& window, ServerBloc& serverBloc, SettingsBloc& settingsBloc,
                       TrayService& tray, NetworkInfoService& network,
                       std::function<bool()> systemPrefersDark, QObject* parent)
    : QObject(parent)
    , _window(window)
    , _serverBloc(serverBloc)
    , _settingsBloc(settingsBloc)
    , _trayService(tray)
    , _networkInfoService(network)
    , _systemPrefersDark(std::move(systemPrefersDark))
    , _lastStatus(serverBloc.state().status) {
    // Closing only hides the window, and network monitoring stops while nothing shows it.
    connect(&window, &MainWindow::closeRequested, this, [this] {
        _networkInfoService.stopMonitoring();
        _window.hide();
    });
    connect(&window, &MainWindow::focused, this, [this] {
        // Activation of a hidden window does not restart monitoring.
        if (_window.isVisible()) {
            _networkInfoService.startMonitoring();
        }
    });
    // Needed once here because the handler below reacts only to a status different from
    // _lastStatus, which already holds the current status.
    _syncInitialTrayState();
    // Only a change of status touches the tray; log lines and addresses do not.
    connect(&serverBloc, &bedrock::BlocSignals::stateChanged, this, [this] {
        const ServerStatus status = _serverBloc.state().status;
        if (status != _lastStatus) {
            _lastStatus = status;
            // Any status other than running is shown in the tray as not running.
            bedrock::spawn(_trayService.setServerRunning(status == ServerStatus::running));
        }
    });
    connect(&settingsBloc, &bedrock::BlocSignals::stateChanged, this, &DesktopApp::applyTheme);
    // The desktop's own palette changing is how Qt tells of a new system colour scheme.
    qApp->installEventFilter(this);
    // On this first call _dark is empty, so the comparison at 490 fails and a theme is always
    // applied.
    applyTheme();
}

DesktopApp::~DesktopApp() {
    qApp->removeEventFilter(this);
}

void DesktopApp::_syncInitialTrayState() {
    bedrock::spawn(_trayService.setServerRunning(_serverBloc.state().status == ServerStatus::running));
}

void DesktopApp::applyTheme() {
    const ThemeMode mode = _settingsBloc.state().themeMode;
    // For example, system mode on a dark desktop gives true, while light mode gives false whatever
    // the desktop uses.
    const bool dark = mode == ThemeMode::dark || (mode == ThemeMode::system && _systemPrefersDark());
    // An unchanged result returns early, so a settings change that leaves the theme as it was
    // starts no fade in MainWindow::applyTheme.
    if (dark == _dark) {
        return;
    }
    _dark = dark;
    _window.applyTheme(dark ? bedrock::AppTheme::darkTheme() : bedrock::AppTheme::lightTheme());
}

bool DesktopApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        applyTheme();
    }
    // The filter never consumes an event; it always passes it on.
    return QObject::eventFilter(watched, event);
}

TrayWrapper::TrayWrapper(MainWindow& window, ServerBloc& serverBloc, TrayService& tray,
                         TcpServerService& server, NetworkInfoService& network,
                         bedrock::LocalizationService& localization, std::function<void(int)> exitProcess,
                         QObject* parent)
    : QObject(parent)
    , _window(window)
    , _serverBloc(serverBloc)
    , _trayService(tray)
    , _tcpServerService(server)
    , _networkInfoService(network)
    , _localization(localization)
    , _exitProcess(std::move(exitProcess)) {
    // Queued, so each action is handled on a later loop pass and not inside the tray service's
    // emission.
    connect(&tray, &TrayService::actionStream, this, &TrayWrapper::_onTrayAction, Qt::QueuedConnection);
    connect(&localization, &bedrock::LocalizationService::localeChanged, this,
            &TrayWrapper::_updateTrayLabels);
    _updateTrayLabels();
}

void TrayWrapper::_onTrayAction(TrayAction action) {
    switch (action) {
    case TrayAction::openWindow:
        _showWindow();
        break;
    case TrayAction::startServer:
        _serverBloc.add(OnStartServer{});
        break;
    case TrayAction::stopServer:
        _serverBloc.add(OnStopServer{});
        break;
    case TrayAction::exit:
        _confirmExit();
        break;
    }
}

void TrayWrapper::_updateTrayLabels() {
    const QString locale = _localization.currentLocale().languageCode;
    // _labelsLocale starts empty, so the constructor's call always sends labels, and later calls
    // send only when the language code really changes.
    if (locale == _labelsLocale) {
        return;
    }
    _labelsLocale = locale;
    bedrock::spawn(_trayService.updateLabels(
        bedrock::tr(QStringLiteral("tray.open")), bedrock::tr(QStringLiteral("tray.start_server")),
        bedrock::tr(QStringLiteral("tray.stop_server")), bedrock::tr(QStringLiteral("tray.exit"))));
}

void TrayWrapper::_showWindow() {
    // Monitoring starts together with every show, matching the stop on close in DesktopApp.
    _networkInfoService.startMonitoring();
    _window.showAndFocus();
}

namespace {
// The server stops first, then the tray is disposed, and exitProcess runs only if the wrapper
// still exists after both awaits.
QCoro::Task<> quit(QPointer<TrayWrapper> wrapper, TcpServerService& server, TrayService& tray,
                   std::function<void(int)> exitProcess) {
    co_await server.stopServer();
    co_await tray.dispose();
    if (wrapper) {
        exitProcess(0);
    }
}
} // namespace

void TrayWrapper::_confirmExit() {
    _showWindow();
    auto* dialog = new CloseAppDialog;
    connect(dialog, &DesktopDialog::finished, this, [this](const QVariant& answer) {
        // Only a true answer quits; any other answer, including an empty QVariant, leaves the
        // program running.
        if (answer.toBool()) {
            bedrock::spawn(quit(this, _tcpServerService, _trayService, _exitProcess));
        }
    });
    dialog->open(&_window, false);
}

AppHome::AppHome(MainWindow& window, Notices notices, QObject* parent)
    : QObject(parent)
    , _window(window)
    , _notices(std::move(notices)) {}

void AppHome::showNoticesAfterFirstFrame() {
    // A zero-delay timer runs the notices on the next event-loop pass. The two coroutines proceed
    // on their own.
    QTimer::singleShot(0, this, [this] {
        _showTranslationErrorIfNeeded();
        bedrock::spawn(_showMigrationPopupIfNeeded());
        bedrock::spawn(_checkForUpdates());
    });
}

void AppHome::_showTranslationErrorIfNeeded() {
    if (const auto& error = _notices.localization.loadError()) {
        (new TranslationErrorDialog(*error, _notices.localization.currentLocale().languageCode,
                                    _notices.supportEmail))
            ->open(&_window, true);
    }
}

QCoro::Task<> AppHome::_showMigrationPopupIfNeeded() {
    if (_notices.settings.migrationPopupShown()) {
        co_return;
    }
    QPointer<AppHome> self(this);
    // Stored before it shows: the notice never repeats, even if the program ends while it is open.
    co_await _notices.settings.setMigrationPopupShown();
    if (self) {
        (new MigrationDialog)->open(&_window, true);
    }
}

QCoro::Task<> AppHome::_checkForUpdates() {
    // The flag is set before the first await, so a second call made while a check is pending
    // returns at once.
    if (_updateCheckStarted) {
        co_return;
    }
    _updateCheckStarted = true;
    QPointer<AppHome> self(this);
    // Taken before the await so the later dialog does not need this object's members.
    UrlOpener& opener = _notices.urlOpener;
    const QString website = _notices.websiteBaseUrl;
    const std::optional<UpdateInfo> result = co_await _notices.updates.checkForUpdates();
    // A failed check (nullopt), no update, or a destroyed AppHome all show nothing.
    if (self && result && result->hasUpdate()) {
        (new UpdateDialog(*result, opener, website))->open(&_window, true);
    }
}

} // namespace quelmar
