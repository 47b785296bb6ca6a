#pragma once

#include "core/di/platform_services.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QStringList>

#include <functional>
#include <optional>

namespace bedrock {
class ServiceLocator;
}

namespace quelmar {

class WindowManager;

// Where the start-up looks for the signs of a minimized start, and where it prints.
struct StartEnvironment {
    QStringList entryArguments;
    QStringList runtimeArguments;
    std::optional<QString> minimizedVariable;
    std::function<bool()> commandLineHasMinimized;
    std::function<void(const QString&)> print;

    // The real process: its arguments, QUELMAR_MINIMIZED, its command line and standard output.
    static StartEnvironment current(QStringList entryArguments);
};

// Decides the start mode, shapes the window, registers and initialises every service, and then
// applies the start mode.
class Bootstrap {
public:
    static constexpr QSize windowSize{935, 515};
    static const QString windowTitle;

    Bootstrap(bedrock::ServiceLocator& locator, WindowManager& window, StartEnvironment environment);

    // Throws when the registrations fail; the caller shows the fallback screen.
    QCoro::Task<> init(std::function<PlatformServices()> platform);
    // `portOverride` (--port) wins over the stored port.
    QCoro::Task<> handleStartupBehavior(std::optional<int> portOverride = std::nullopt);

    // Decided by init; the fallback for a registered auto-start may turn it on later.
    bool startMinimized() const { return _startMinimized; }

    static bool _checkStartMinimized(const StartEnvironment& environment);
    void _logStartupInfo() const;
    QCoro::Task<> _handleMinimizedStartup(std::optional<int> portOverride);

private:
    void _initializeWindow();
    QCoro::Task<> _handleWindowsMinimizedFallback(std::optional<int> portOverride);

    bedrock::ServiceLocator& _locator;
    WindowManager& _window;
    StartEnvironment _environment;
    bool _startMinimized = false;
};

} // namespace quelmar
