#pragma once

#include "models/server_status.h"
#include "services/theme_service.h"
#include "services/tray_service.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace bedrock {
class LocalizationService;
class ServiceLocator;
} // namespace bedrock

namespace quelmar {

class BlocsWrapper;
class MainWindow;
class NetworkInfoService;
class ServerBloc;
class SettingsBloc;
class SettingsService;
class TcpServerService;
class UpdateService;
class UrlOpener;

// Window behaviour, tray sync and the look: the close button hides, focus restarts the network
// check, the tray follows the server's status, the window follows the theme setting.
class DesktopApp : public QObject {
    Q_OBJECT
public:
    DesktopApp(MainWindow& window, ServerBloc& serverBloc, SettingsBloc& settingsBloc, TrayService& tray,
               NetworkInfoService& network, std::function<bool()> systemPrefersDark,
               QObject* parent = nullptr);
    ~DesktopApp() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _syncInitialTrayState();
    void applyTheme();

    MainWindow& _window;
    ServerBloc& _serverBloc;
    SettingsBloc& _settingsBloc;
    TrayService& _trayService;
    NetworkInfoService& _networkInfoService;
    std::function<bool()> _systemPrefersDark;
    ServerStatus _lastStatus;
    std::optional<bool> _dark;
};

// Tray actions, tray labels in the current language, and the confirmed exit.
class TrayWrapper : public QObject {
    Q_OBJECT
public:
    TrayWrapper(MainWindow& window, ServerBloc& serverBloc, TrayService& tray, TcpServerService& server,
                NetworkInfoService& network, bedrock::LocalizationService& localization,
                std::function<void(int)> exitProcess, QObject* parent = nullptr);

    void _showWindow();
    void _confirmExit();

private:
    void _onTrayAction(TrayAction action);
    void _updateTrayLabels();

    MainWindow& _window;
    ServerBloc& _serverBloc;
    TrayService& _trayService;
    TcpServerService& _tcpServerService;
    NetworkInfoService& _networkInfoService;
    bedrock::LocalizationService& _localization;
    std::function<void(int)> _exitProcess;
    QString _labelsLocale;
};

// The page, and the notices once the first frame is up: a failed translation, the one-time
// migration notice, an available update.
class AppHome : public QObject {
    Q_OBJECT
public:
    struct Notices {
        bedrock::LocalizationService& localization;
        SettingsService& settings;
        UpdateService& updates;
        UrlOpener& urlOpener;
        QString websiteBaseUrl;
        QString supportEmail;
    };

    AppHome(MainWindow& window, Notices notices, QObject* parent = nullptr);

    // Starts the three notices after the current event-loop step (the first frame).
    void showNoticesAfterFirstFrame();
    bool updateCheckStarted() const { return _updateCheckStarted; }

private:
    void _showTranslationErrorIfNeeded();
    QCoro::Task<> _showMigrationPopupIfNeeded();
    QCoro::Task<> _checkForUpdates();

    MainWindow& _window;
    Notices _notices;
    bool _updateCheckStarted = false;
};

} // namespace quelmar
