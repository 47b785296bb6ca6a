#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace bedrock {

// The ordinal of each level picks its colour: blue, green, yellow, red, cyan from then on.
enum class LogLevel { info, success, warning, error, debug };

QString logLevelName(LogLevel level);

struct LogRecord {
    std::chrono::system_clock::time_point timestamp;
    QString tag;
    LogLevel level = LogLevel::info;
    QString message;
};

// The developer diagnostic log. It composes every line but writes it nowhere unless a sink is set
// (the host sets one for --verbose; tests set one to read what was logged).
class LoggerService {
public:
    using Sink = std::function<void(const LogRecord&)>;

    void log(const QString& message, const QString& tag, LogLevel level = LogLevel::info);
    QCoro::Task<> init();

    void setSink(Sink sink);

    static QString composeLine(const LogRecord& record);
    static QString formatTimestamp(std::chrono::system_clock::time_point timestamp);

private:
    Sink _sink;
};

} // namespace bedrock
