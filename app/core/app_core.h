#pragma once

#include "bedrock/di/service_locator.h"
#include "core/bootstrap/bootstrap.h"
#include "core/bootstrap/command_line.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quelmar {

class TrayFacility;
class UrlOpener;
class WindowManager;

// What the desktop and the headless front ends share: the registry and its lifetime, the start-up,
// the start mode, and the port this run listens on.
class AppCore {
public:
    AppCore(CommandLine options, WindowManager& window, StartEnvironment environment);
    // Tears the services down newest first, after detaching the error handler from their logger.
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

    // Registers and starts every service. On failure the error has gone to the error handler and
    // its text comes back, for the front end's fallback screen.
    QCoro::Task<std::optional<QString>> start(std::function<PlatformServices()> platform);
    // The real system's pieces with the front end's tray and URL opener.
    std::function<PlatformServices()> systemPlatform(std::shared_ptr<TrayFacility> tray,
                                                     std::shared_ptr<UrlOpener> urlOpener) const;
    // The start mode applied; an error is handed to the error handler. A headless run always
    // takes the minimized path: there is no window to wait for.
    QCoro::Task<> handleStartupBehavior(bool alwaysMinimized = false);
    // The control server closed, its phones told nothing more; safe before start() finished.
    QCoro::Task<> stop();

    // --port when given, else the stored port.
    int port();
    const CommandLine& options() const { return _options; }
    bool startMinimized() const { return _bootstrap.startMinimized(); }
    bedrock::ServiceLocator& locator() { return _locator; }

private:
    CommandLine _options;
    bedrock::ServiceLocator _locator;
    Bootstrap _bootstrap;
};

} // namespace quelmar
