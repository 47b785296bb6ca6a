#pragma once

#include "services/logger_service.h"
#include "services/process_runner.h"

#include <QStringList>

#include <vector>

namespace testsupport {

struct StartedProgram {
    QString program;
    QStringList arguments;
    friend bool operator==(const StartedProgram&, const StartedProgram&) = default;
};

// Records what would have been started; never starts anything.
class FakeProcessRunner final : public quelmar::ProcessRunner {
public:
    QCoro::Task<quelmar::DetachedStart> startDetached(const QString& program,
                                                      const QStringList& arguments) override {
        started.push_back({program, arguments});
        if (!failure.isEmpty()) {
            co_return quelmar::DetachedStart{false, failure};
        }
        co_return quelmar::DetachedStart{true, {}};
    }

    std::vector<StartedProgram> started;
    QString failure;
};

// Keeps every diagnostic line a logger is given.
class LogCapture {
public:
    explicit LogCapture(bedrock::LoggerService& logger) {
        logger.setSink([this](const bedrock::LogRecord& record) { records.push_back(record); });
    }

    QStringList messages() const {
        QStringList result;
        for (const auto& record : records) {
            result << record.message;
        }
        return result;
    }

    std::vector<bedrock::LogRecord> records;
};

} // namespace testsupport
