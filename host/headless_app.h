#pragma once

#include "core/app_core.h"
#include "core/bootstrap/window_manager.h"

#include <QCoro/QCoroTask>

namespace quelmar {

// The program without window or tray: the same start-up, then the server at once, its log on
// standard output.
class HeadlessApp {
public:
    explicit HeadlessApp(const CommandLine& options);

    // Gives the exit code when the start-up failed, nothing when the server side is running.
    QCoro::Task<std::optional<int>> start(QStringList entryArguments);
    QCoro::Task<> stop();

private:
    QCoro::Task<> printConnectionDetails(int port);

    CommandLine _options;
    HeadlessWindowManager _window;
    std::unique_ptr<AppCore> _core;
};

} // namespace quelmar
