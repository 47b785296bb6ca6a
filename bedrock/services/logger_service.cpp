/*
 * Builds log records and hands them to an optional sink. It also turns a record into one coloured
 * terminal line with ANSI escape sequences. composeLine and formatTimestamp are static, so a sink
 * can call them to print.
 */
#include "bedrock/services/logger_service.h"

#include <QDateTime>

namespace bedrock {

namespace {
const QString esc = QStringLiteral("\x1b");

QString colourFor(LogLevel level) {
    // Switches on the ordinal, so any value past error gets the last colour.
    switch (static_cast<int>(level)) {
    case 0:
        return esc + QStringLiteral("[34m");
    case 1:
        return esc + QStringLiteral("[32m");
    case 2:
        return esc + QStringLiteral("[33m");
    case 3:
        return esc + QStringLiteral("[31m");
    default:
        return esc + QStringLiteral("[36m");
    }
}
} // namespace

QString logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::info:
        return QStringLiteral("INFO");
    case LogLevel::success:
        return QStringLiteral("SUCCESS");
    case LogLevel::warning:
        return QStringLiteral("WARNING");
    case LogLevel::error:
        return QStringLiteral("ERROR");
    case LogLevel::debug:
        return QStringLiteral("DEBUG");
    }
    // Reached only for a value outside the five named levels, which gets an empty name.
    return {};
}

void LoggerService::log(const QString& message, const QString& tag, LogLevel level) {
    // With no sink, no record is built. The timestamp is taken here, at the moment of logging.
    if (_sink) {
        _sink(LogRecord{std::chrono::system_clock::now(), tag, level, message});
    }
}

QCoro::Task<> LoggerService::init() {
    log(QStringLiteral("✅ Logger Service initialized"), QStringLiteral("Logger Service"), LogLevel::success);
    co_return;
}

void LoggerService::setSink(Sink sink) {
    _sink = std::move(sink);
}

QString LoggerService::formatTimestamp(std::chrono::system_clock::time_point timestamp) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(timestamp.time_since_epoch()).count();
    // Rounds toward negative infinity, so the remainder is always 0 to 999: -1500 microseconds
    // gives -2 ms and 500.
    const auto millis = micros / 1000 - (micros % 1000 < 0 ? 1 : 0);
    const auto subMillis = micros - millis * 1000;
    QString text = QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // 1500 microseconds past a second prints ".001" then "500", which reads as ".001500". Whole
    // milliseconds add nothing.
    if (subMillis != 0) {
        text += QStringLiteral("%1").arg(subMillis, 3, 10, QLatin1Char('0'));
    }
    return text;
}

QString LoggerService::composeLine(const LogRecord& record) {
    const QString reset = esc + QStringLiteral("[0m");
    // Bold and the level colour cover the bracketed header, and the reset before the message
    // leaves the message uncoloured.
    return esc + QStringLiteral("[1m") + colourFor(record.level) + QLatin1Char('[') +
           formatTimestamp(record.timestamp) + QStringLiteral("][") + record.tag + QStringLiteral("][") +
           logLevelName(record.level) + QLatin1Char(']') + reset + QLatin1Char(' ') + record.message + reset;
}

} // namespace bedrock
