/*
 * Runs shutdown, restart and sleep by asking PowerCommands for the program and arguments, then
 * starting that program detached through ProcessRunner. Each command logs a warning announcement
 * first and an error with the runner's reason if the start fails. The result reports only that the
 * program started, never that it finished.
 */
#include "services/command_service.h"

#include "bedrock/services/logger_service.h"
#include "platform/process_runner.h"

namespace quelmar {

namespace {
const QString tag = QStringLiteral("CommandService");
}

CommandService::CommandService(bedrock::LoggerService& logger, ProcessRunner& runner,
                               std::unique_ptr<PowerCommands> commands)
    : _logger(logger)
    , _runner(runner)
    , _commands(std::move(commands)) {}

QCoro::Task<> CommandService::init() {
    _logger.log(QStringLiteral("✅ CommandService initialized"), tag, bedrock::LogLevel::success);
    // Nothing to prepare; it only logs, so callers can await it like the other services' init.
    co_return;
}

QCoro::Task<bool> CommandService::executeShutdown() {
    // The ProgramCall is built now and passed by value, so the coroutine keeps its own copy while
    // it awaits.
    return execute(QStringLiteral("⏻ Executing SHUTDOWN"), _commands->shutdown(),
                   QStringLiteral("❌ Error executing shutdown: "));
}

QCoro::Task<bool> CommandService::executeRestart() {
    return execute(QStringLiteral("🔄 Executing RESTART"), _commands->restart(),
                   QStringLiteral("❌ Error executing restart: "));
}

QCoro::Task<bool> CommandService::executeSleep() {
    return execute(QStringLiteral("😴 Executing SLEEP"), _commands->sleep(),
                   QStringLiteral("❌ Error executing sleep: "));
}

QCoro::Task<bool> CommandService::execute(QString announcement, ProgramCall call, QString failureText) {
    _logger.log(announcement, tag, bedrock::LogLevel::warning);
    // Awaits only the start of the program, not its exit; a started shutdown may end this process
    // before anything else runs.
    const DetachedStart result = co_await _runner.startDetached(call.program, call.arguments);
    if (!result.started) {
        _logger.log(failureText + result.error, tag, bedrock::LogLevel::error);
    }
    co_return result.started;
}

} // namespace quelmar
