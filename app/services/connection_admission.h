#pragma once

#include "platform/socket_keepalive.h"
#include "services/client_table.h"
#include "services/peer_policy.h"

#include <QHash>
#include <QHostAddress>

#include <chrono>

class QAbstractSocket;

namespace quelmar {

// What keeps the server reachable for the real phone when something else floods or probes it.
struct TcpServerLimits {
    PeerPolicy peers;
    int maxUnsubscribed = 64;
    int maxUnsubscribedPerAddress = 16;
    // A household has a few phones; a phone that reconnects replaces its own oldest subscription.
    int maxSubscribed = 64;
    int maxSubscribedPerAddress = 4;
    std::chrono::milliseconds firstMessageTimeout{10'000};
    // Fixed from the moment of connecting; messages do not extend it.
    std::chrono::milliseconds unsubscribedLifetime{60'000};
    qint64 maxMessageBytes = 1024;
    // For phones that stay with their sockets (where there is no quiet watch): a quiet phone is
    // dropped once the system's send buffer cannot take a heartbeat whole.
    qint64 maxUnsentHeartbeatBytes = 64 * 1024;
    // The system's send buffer of a subscribed connection; 0 leaves the system's choice.
    int subscribedSendBufferBytes = 0;
    KeepAlive keepAlive;
};

// Who may connect and how many may wait, and whether a subscription fits: the counting half of
// the control server's limits, free of sockets and timers.
class ConnectionAdmission {
public:
    enum class Verdict { admitted, notLocal, tooMany };

    explicit ConnectionAdmission(const TcpServerLimits& limits)
        : _limits(limits) {}

    // A new connection: counted among the unsubscribed when admitted.
    Verdict admit(const QHostAddress& peer);
    // It subscribed or ended while unsubscribed.
    void leaveUnsubscribed(const QString& address);

    struct Subscription {
        bool admitted = false;
        // The same address's oldest subscription, which the new one replaces.
        QAbstractSocket* replaces = nullptr;
    };
    // `socket` from `address` subscribes while `clients` are subscribed.
    Subscription subscribe(const ClientTable& clients, QAbstractSocket* socket, const QString& address) const;

private:
    const TcpServerLimits& _limits;
    int _unsubscribed = 0;
    QHash<QString, int> _unsubscribedByAddress;
};

} // namespace quelmar
