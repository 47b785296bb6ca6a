#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quelmar {

enum class PowerAction { shutdown, restart, sleep };

// What the server does with one message, in this order: log `logFirst`, send `reply`, log
// `logAfter`, close when `close`, file the connection among the subscribed when `subscribe`, and
// last start `power`. The reply leaves before the power command starts.
struct ProtocolDecision {
    QStringList logFirst;
    QByteArray reply;
    bool close = false;
    QStringList logAfter;
    bool subscribe = false;
    // The phone app's version, from a subscribe.
    QString version;
    std::optional<PowerAction> power;

    friend bool operator==(const ProtocolDecision&, const ProtocolDecision&) = default;
};

// The control protocol, free of sockets: bare legacy words answered once and closed, and
// "QLMR:<version>:<command>" messages; power commands only on a subscribed connection (or as a
// legacy word).
class ControlProtocol {
public:
    // `message` is one read, decoded and trimmed, not empty; `subscribed` tells whether its
    // connection has subscribed.
    static ProtocolDecision decide(const QString& message, bool subscribed, const QString& address);

    // A browser or another HTTP client: its text must never be read as a command.
    static bool looksLikeHttp(const QString& message);
};

} // namespace quelmar
