#pragma once

#include "services/process_runner.h"

namespace bedrock {
class LoggerService;
}

namespace quelmar {

// Says which program it would start and starts nothing; used by --dry-run and by every test that
// runs the real program.
class DryRunProcessRunner final : public ProcessRunner {
public:
    explicit DryRunProcessRunner(bedrock::LoggerService& logger);

    QCoro::Task<DetachedStart> startDetached(const QString& program, const QStringList& arguments) override;

private:
    bedrock::LoggerService& _logger;
};

} // namespace quelmar
