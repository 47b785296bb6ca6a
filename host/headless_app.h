#pragma once

#include "command_line.h"

#include <QCoro/QCoroTask>

namespace bedrock {
class ServiceLocator;
}

namespace quelmar {

class HeadlessWindowManager;

// The program without window or tray: the same start-up, then the server at once, its log on
// standard output.
class HeadlessApp {
public:
    HeadlessApp(const CommandLine& options, bedrock::ServiceLocator& locator, HeadlessWindowManager& window);

    // Gives the exit code when the start-up failed, nothing when the server side is running.
    QCoro::Task<std::optional<int>> start(QStringList entryArguments);
    QCoro::Task<> stop();

private:
    QCoro::Task<> printConnectionDetails(int port);

    CommandLine _options;
    bedrock::ServiceLocator& _locator;
    HeadlessWindowManager& _window;
};

} // namespace quelmar
