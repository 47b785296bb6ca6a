/*
 * Fakes detached starts by logging the command line and reporting success, while plain runs go to
 * a real QProcessRunner.
 */
#include "platform/dry_run_process_runner.h"

#include "bedrock/services/logger_service.h"

namespace quelmar {

DryRunProcessRunner::DryRunProcessRunner(bedrock::LoggerService& logger)
    : _logger(logger) {}

QCoro::Task<DetachedStart> DryRunProcessRunner::startDetached(const QString& program,
                                                              const QStringList& arguments) {
    // The program heads the words, so program "systemctl" with arguments ["suspend"] logs "would
    // start systemctl suspend".
    QStringList words{program};
    words += arguments;
    _logger.log(QStringLiteral("🧪 Dry run: would start ") + words.join(QLatin1Char(' ')),
                QStringLiteral("CommandService"), bedrock::LogLevel::warning);
    // Reports a successful start, so callers go on as after a real launch.
    co_return DetachedStart{true, {}};
}

QCoro::Task<ProcessResult> DryRunProcessRunner::run(const QString& program, const QStringList& arguments) {
    // Read-only queries are passed on unchanged to the real runner.
    return _reader.run(program, arguments);
}

} // namespace quelmar
