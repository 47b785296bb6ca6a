#pragma once

#include "command_line.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class CommandService;
class ProcessRunner;
class TcpServerService;

// The program without window or tray: the control server, its log on standard output.
class HeadlessApp : public QObject {
    Q_OBJECT
public:
    explicit HeadlessApp(const CommandLine& options, QObject* parent = nullptr);
    ~HeadlessApp() override;

    QCoro::Task<> start();
    QCoro::Task<> stop();

private:
    CommandLine _options;
    std::unique_ptr<bedrock::LoggerService> _logger;
    std::unique_ptr<ProcessRunner> _runner;
    std::unique_ptr<CommandService> _commands;
    std::unique_ptr<TcpServerService> _server;
};

} // namespace quelmar
