/*
 * Builds immutable log entries behind a shared pointer and formats their local time of day.
 */
#include "models/log_entry.h"

namespace quelmar {

// Current time and an empty message; still unequal to every other entry.
LogEntry::LogEntry()
    : LogEntry(QDateTime::currentDateTime(), QString()) {}

LogEntry::LogEntry(QDateTime timestamp, QString message)
    : _data(std::make_shared<const Data>(Data{std::move(timestamp), std::move(message)})) {}

QString LogEntry::formattedTime() const {
    // A timestamp at 14:05:09 local time gives "14:05:09".
    return _data->timestamp.toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace quelmar
