#pragma once

#include "models/log_entry.h"
#include "models/server_status.h"
#include "services/client_table.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class CommandService;

struct TcpServerTiming {
    std::chrono::milliseconds heartbeatInterval{1000};
    std::chrono::milliseconds restartDelay{2000};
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

    static constexpr int defaultPort = 8081;

    TcpServerService(bedrock::LoggerService& logger, CommandService& commands, Timing timing = {},
                     QObject* parent = nullptr);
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

Q_SIGNALS:
    void statusStream(quelmar::ServerStatus status);
    void logStream(const quelmar::LogEntry& entry);
    void statusStreamClosed();
    void logStreamClosed();

private:
    void _handleConnection(QTcpSocket* socket);
    void _handleData(QTcpSocket* socket);
    void _handleMessage(QTcpSocket* socket, const QByteArray& bytes, const QString& address);
    void _handleOldProtocol(QTcpSocket* socket, const QString& message, const QString& address);
    void _handleNewProtocol(QTcpSocket* socket, const QString& message, const QString& address);
    void _processCommand(QTcpSocket* socket, const QString& command, const QString& address);
    void _connectionEnded(QTcpSocket* socket);

    bool _safeWrite(QTcpSocket* socket, const QString& text);
    void _safeClose(QTcpSocket* socket);
    void _addClient(QTcpSocket* socket, const QString& address, const QString& version);
    void _removeClient(QTcpSocket* socket);
    void _addLog(const QString& message);
    void _setStatus(ServerStatus status);

    void _attemptRestart();
    void _startHeartbeat();
    void _sendHeartbeats();
    void _listenerClosed();
    void _closeAllConnections();

    bedrock::LoggerService& _logger;
    CommandService& _commands;
    Timing _timing;
    std::unique_ptr<QTcpServer> _listener;
    ServerStatus _status = ServerStatus::stopped;
    int _port = defaultPort;
    ClientTable _clients;
    QTimer _heartbeatTimer;
    bool _autoRestart = false;
    // Every open accepted connection and its peer address, subscribed or not.
    QHash<QTcpSocket*, QString> _connections;
};

} // namespace quelmar
