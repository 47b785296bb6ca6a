#pragma once

#include "platform/process_runner.h"

namespace bedrock {
class LoggerService;
}

namespace quelmar {

// Says which program it would start detached and starts nothing; used for the power commands by
// --dry-run and by every test that runs the real program. Queries that only read run for real.
class DryRunProcessRunner final : public ProcessRunner {
public:
    explicit DryRunProcessRunner(bedrock::LoggerService& logger);

    QCoro::Task<DetachedStart> startDetached(const QString& program, const QStringList& arguments) override;
    QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments) override;

private:
    bedrock::LoggerService& _logger;
    QProcessRunner _reader;
};

} // namespace quelmar
