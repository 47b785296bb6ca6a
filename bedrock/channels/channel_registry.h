#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace bedrock {

// Named request channels to native code: one handler per name; a request gets one reply, or none
// when no handler is registered.
class ChannelRegistry {
public:
    using Handler = std::function<std::optional<QVariantList>(const QVariantList& request)>;

    static ChannelRegistry& instance();

    void setHandler(const QString& channel, Handler handler);
    void removeHandler(const QString& channel);
    QCoro::Task<std::optional<QVariantList>> send(QString channel, QVariantList request);

private:
    QHash<QString, Handler> _handlers;
};

// A failure reported across a channel.
struct PlatformException : std::exception {
    PlatformException(QString code, QString message, QVariant details = {});
    const char* what() const noexcept override { return _text.constData(); }

    QString code;
    QString message;
    QVariant details;

private:
    QByteArray _text;
};

// The fixed prefix of generated channel names.
inline const QString channelPrefix = QStringLiteral("quelmar.channel");

} // namespace bedrock
