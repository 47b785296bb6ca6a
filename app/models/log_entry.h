#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <memory>

namespace quelmar {

// One line of the server log. Copies share the same entry, and two entries are equal only when
// they are the same entry: two identical lines logged twice stay two lines.
class LogEntry {
public:
    LogEntry();
    LogEntry(QDateTime timestamp, QString message);

    const QDateTime& timestamp() const { return _data->timestamp; }
    const QString& message() const { return _data->message; }

    // Local time of day as HH:MM:SS.
    QString formattedTime() const;

    friend bool operator==(const LogEntry& a, const LogEntry& b) { return a._data == b._data; }

private:
    struct Data {
        QDateTime timestamp;
        QString message;
    };
    std::shared_ptr<const Data> _data;
};

} // namespace quelmar

Q_DECLARE_METATYPE(quelmar::LogEntry)
