#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

namespace quelmar {

// Holds the connections of subscribed phones outside the event loop's own watch list. The loop
// polls every descriptor it watches at each wake-up, so thousands of quiet phones would cost
// more per heartbeat than the heartbeats themselves; here one system watch (epoll on Linux)
// holds them all and wakes the loop only for a phone that sends something or goes away.
// Elsewhere `create` gives nothing and the phones stay with their sockets.
class QuietSockets : public QObject {
    Q_OBJECT
public:
    enum class Sent { all, blocked, failed };

    static std::unique_ptr<QuietSockets> create();
    ~QuietSockets() override = default;

    // Takes a connection over through a copy of its descriptor: the caller then drops its own.
    // Gives the new descriptor, or -1 when the connection could not be taken over.
    virtual qintptr adopt(qintptr descriptor) = 0;
    // Sends without waiting; `blocked` when the system could not take all of it at once.
    virtual Sent send(qintptr descriptor, const QByteArray& bytes) = 0;
    // Reads at most `maxBytes`; `ended` when the peer closed or the connection failed.
    virtual QByteArray receive(qintptr descriptor, qsizetype maxBytes, bool& ended) = 0;
    // Closes the connection; `reset` discards what is unsent instead of delivering it.
    virtual void close(qintptr descriptor, bool reset) = 0;

Q_SIGNALS:
    // The phone sent something or went away: `receive` tells which.
    void readable(qintptr descriptor);
};

} // namespace quelmar
