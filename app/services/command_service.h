#pragma once

#include "services/power_commands.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class ProcessRunner;

// Starts the power commands detached and returns once they started; never asks, never waits.
class CommandService {
public:
    CommandService(bedrock::LoggerService& logger, ProcessRunner& runner,
                   std::unique_ptr<PowerCommands> commands = makePowerCommandsForThisSystem());

    QCoro::Task<> init();

    // Each completes with true when the program started.
    QCoro::Task<bool> executeShutdown();
    QCoro::Task<bool> executeRestart();
    QCoro::Task<bool> executeSleep();

private:
    QCoro::Task<bool> execute(QString announcement, ProgramCall call, QString failureText);

    bedrock::LoggerService& _logger;
    ProcessRunner& _runner;
    std::unique_ptr<PowerCommands> _commands;
};

} // namespace quelmar
