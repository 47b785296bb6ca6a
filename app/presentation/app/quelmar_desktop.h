#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace quelmar {

class AppCore;
class AppHome;
class BlocsWrapper;
class DesktopApp;
class MainWindow;
class TrayWrapper;

// The root of the desktop program: the state holders, the window behaviour, the tray and the page,
// built once the services are up.
class QuelmarDesktop : public QObject {
    Q_OBJECT
public:
    QuelmarDesktop(AppCore& core, MainWindow& window, std::function<bool()> systemPrefersDark,
                   std::function<void(int)> exitProcess, QObject* parent = nullptr);
    ~QuelmarDesktop() override;

    BlocsWrapper& blocs() const { return *_blocs; }
    TrayWrapper& trayWrapper() const { return *_trayWrapper; }
    AppHome& home() const { return *_home; }

private:
    std::unique_ptr<BlocsWrapper> _blocs;
    std::unique_ptr<DesktopApp> _desktopApp;
    std::unique_ptr<TrayWrapper> _trayWrapper;
    std::unique_ptr<AppHome> _home;
};

} // namespace quelmar
