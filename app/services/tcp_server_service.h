#pragma once

#include "models/log_entry.h"
#include "models/server_port.h"
#include "models/server_status.h"
#include "platform/quiet_sockets.h"
#include "services/client_table.h"
#include "services/connection_admission.h"
#include "services/control_protocol.h"

#include <QAbstractSocket>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QTcpServer;

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class CommandService;

struct TcpServerTiming {
    std::chrono::milliseconds heartbeatInterval{1000};
    std::chrono::milliseconds restartDelay{2000};
    // How long accepting pauses when the system has no descriptor left for a new connection.
    std::chrono::milliseconds acceptPause{1000};
};

// Listens for the phone app, answers the control protocol, keeps the subscribed phones and their
// heartbeats, and restarts itself after a failure until stopped.
//
// statusStream and logStream are emitted as the values are produced; connect with
// Qt::QueuedConnection so that listeners receive them after the current step, like a broadcast.
class TcpServerService : public QObject {
    Q_OBJECT
public:
    using Timing = TcpServerTiming;

    static constexpr int defaultPort = ServerPort::defaultPort;

    TcpServerService(bedrock::LoggerService& logger, CommandService& commands, Timing timing = {},
                     TcpServerLimits limits = {}, QObject* parent = nullptr);
    ~TcpServerService() override;

    QCoro::Task<> init();

    ServerStatus status() const { return _status; }

    // Takes effect at the next start.
    int port() const { return _port; }
    void setPort(int port) { _port = port; }

    // True when listening; false when already running or starting, or when the bind failed
    // (a retry is then scheduled).
    QCoro::Task<bool> startServer();
    QCoro::Task<> stopServer();
    QCoro::Task<> dispose();

    const ClientTable& clients() const { return _clients; }
    // Accepted connections that are still open, subscribed or not.
    qsizetype connectionCount() const { return _connections.size(); }
    bool isHeartbeatRunning() const { return _heartbeatTimer.isActive(); }
    bool isAcceptPaused() const { return _acceptPaused; }
    // The listening socket's backlog: the system's maximum.
    int listenBacklog() const;

    // What the sockets' own events run: accepting a connection from a peer, and one read of it.
    // Reachable so that a fuzzer can drive the message handling without a network.
    void _acceptConnection(QAbstractSocket* socket, const QHostAddress& peer);
    void _handleRead(QAbstractSocket* socket, const QByteArray& bytes);
    // What a failed accept runs; the system reports it with `error`.
    void _onAcceptError(QAbstractSocket::SocketError error);

Q_SIGNALS:
    void statusStream(quelmar::ServerStatus status);
    void logStream(const quelmar::LogEntry& entry);
    void statusStreamClosed();
    void logStreamClosed();

private:
    struct Connection {
        QString address;
        // Set once the server decided to close it: nothing it sends is handled any more.
        bool closing = false;
        // Whether a non-empty message has arrived while unsubscribed.
        bool spoke = false;
        // Ends an unsubscribed connection that stays silent or stays too long; present exactly
        // while the connection counts against the unsubscribed limits.
        QTimer* deadline = nullptr;
        std::chrono::steady_clock::time_point connectedAt;
    };

    void _leaveUnsubscribed(Connection& connection);
    void _handleData(QAbstractSocket* socket);
    // `message` is one read, decoded and trimmed, not empty.
    void _handleMessage(QAbstractSocket* socket, const QString& message, const QString& address);
    void _startPowerCommand(PowerAction action);
    void _connectionEnded(QAbstractSocket* socket);
    void _acceptFailed();

    bool _safeWrite(QAbstractSocket* socket, const QByteArray& bytes);
    void _safeClose(QAbstractSocket* socket);
    void _addClient(QAbstractSocket* socket, const QString& address, const QString& version);
    void _removeClient(QAbstractSocket* socket);
    // For a peer that no longer reads: a graceful close would wait for it for ever.
    void _dropClient(QAbstractSocket* socket);
    // Hands a subscribed phone's connection to the quiet watch, where the system can take it.
    void _quieten(QAbstractSocket* socket);
    // Closes a connection the quiet watch holds and ends it; false for any other.
    bool _closeQuiet(QAbstractSocket* socket, bool reset);
    void _onQuietReadable(qintptr descriptor);
    void _addLog(const QString& message);
    void _setStatus(ServerStatus status);

    void _attemptRestart();
    void _updateHeartbeat();
    void _sendHeartbeats();
    void _listenerClosed();
    void _closeAllConnections();

    bedrock::LoggerService& _logger;
    CommandService& _commands;
    Timing _timing;
    TcpServerLimits _limits;
    ConnectionAdmission _admission{_limits};
    std::unique_ptr<QTcpServer> _listener;
    ServerStatus _status = ServerStatus::stopped;
    int _port = defaultPort;
    ClientTable _clients;
    QTimer _heartbeatTimer;
    bool _autoRestart = false;
    // Every open accepted connection, subscribed or not.
    QHash<QAbstractSocket*, Connection> _connections;
    bool _acceptPaused = false;
    // Absent where the system has no such watch. A quietened phone keeps its closed socket as
    // its name in the tables above.
    std::unique_ptr<QuietSockets> _quiet = QuietSockets::create();
    QHash<QAbstractSocket*, qintptr> _quietDescriptors;
    QHash<qintptr, QAbstractSocket*> _quietOwners;
};

} // namespace quelmar
