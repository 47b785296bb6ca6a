#include "headless_app.h"

#include "services/command_service.h"
#include "services/dry_run_process_runner.h"
#include "services/logger_service.h"
#include "services/tcp_server_service.h"

#include <cstdio>

namespace quelmar {

namespace {
void printLine(FILE* stream, const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
} // namespace

HeadlessApp::HeadlessApp(const CommandLine& options, QObject* parent)
    : QObject(parent)
    , _options(options)
    , _logger(std::make_unique<bedrock::LoggerService>()) {
    if (_options.verbose) {
        _logger->setSink([](const bedrock::LogRecord& record) {
            printLine(stderr, bedrock::LoggerService::composeLine(record));
        });
    }
    if (_options.dryRun) {
        _runner = std::make_unique<DryRunProcessRunner>(*_logger);
    } else {
        _runner = std::make_unique<QProcessRunner>();
    }
    _commands = std::make_unique<CommandService>(*_logger, *_runner);
    _server = std::make_unique<TcpServerService>(*_logger, *_commands);
    connect(
        _server.get(), &TcpServerService::logStream, this,
        [](const LogEntry& entry) {
            printLine(stdout, entry.formattedTime() + QLatin1Char(' ') + entry.message());
        },
        Qt::QueuedConnection);
}

HeadlessApp::~HeadlessApp() = default;

QCoro::Task<> HeadlessApp::start() {
    co_await _logger->init();
    co_await _commands->init();
    co_await _server->init();
    if (_options.port) {
        _server->setPort(*_options.port);
    }
    co_await _server->startServer();
}

QCoro::Task<> HeadlessApp::stop() {
    co_await _server->dispose();
}

} // namespace quelmar
