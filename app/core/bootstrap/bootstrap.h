#pragma once

#include "core/di/platform_services.h"

#include <QCoro/QCoroTask>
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
    static constexpr int windowWidth = 935;
    static constexpr int windowHeight = 515;

    // Process-wide start mode; the server state holder reads it when it is created.
    static bool startMinimized;

    // Throws when the window or the registrations fail; the caller shows the fallback screen.
    static QCoro::Task<> init(bedrock::ServiceLocator& locator, WindowManager& window,
                              StartEnvironment environment, std::function<PlatformServices()> platform);
    static QCoro::Task<> handleStartupBehavior(bedrock::ServiceLocator& locator, WindowManager& window,
                                               std::optional<int> portOverride = std::nullopt);

    static bool _checkStartMinimized(const StartEnvironment& environment);
    static void _logStartupInfo(const StartEnvironment& environment);
    static QCoro::Task<> _handleMinimizedStartup(bedrock::ServiceLocator& locator, WindowManager& window,
                                                 std::optional<int> portOverride);

private:
    static QCoro::Task<> _initializeWindow(WindowManager& window);
    static QCoro::Task<> _configureVisibleWindow(WindowManager& window);
    static QCoro::Task<> _finishVisibleWindow(WindowManager& window);
    static QCoro::Task<> _configureHiddenWindow(WindowManager& window);
    static QCoro::Task<> _handleWindowsMinimizedFallback(bedrock::ServiceLocator& locator,
                                                         WindowManager& window,
                                                         std::optional<int> portOverride);

    static inline StartEnvironment _environment;
};

} // namespace quelmar
