#include "services/tcp_server_service.h"

#include "async/spawn.h"
#include "services/command_service.h"
#include "services/control_message.h"
#include "services/logger_service.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <exception>

namespace quelmar {

namespace {
const QString tag = QStringLiteral("TcpServerService");
const QString prefix = QStringLiteral("QLMR:");
const QString heartbeat = QStringLiteral("QLMR:heartbeat\n");

// A browser or another HTTP client: its text must never be read as a command.
bool looksLikeHttp(const QString& message) {
    static const QStringList methods = {
        QStringLiteral("GET "),     QStringLiteral("POST "),    QStringLiteral("PUT "),
        QStringLiteral("OPTIONS "), QStringLiteral("HEAD "),    QStringLiteral("DELETE "),
        QStringLiteral("PATCH "),   QStringLiteral("CONNECT "), QStringLiteral("TRACE ")};
    for (const QString& method : methods) {
        if (message.startsWith(method)) {
            return true;
        }
    }
    return message.contains(QStringLiteral("HTTP/1."));
}

QString quoted(const QString& word) {
    return QLatin1Char('"') + word + QLatin1Char('"');
}
} // namespace

TcpServerService::TcpServerService(bedrock::LoggerService& logger, CommandService& commands, Timing timing,
                                   TcpServerLimits limits, QObject* parent)
    : QObject(parent)
    , _logger(logger)
    , _commands(commands)
    , _timing(timing)
    , _limits(std::move(limits)) {
    _heartbeatTimer.setInterval(_timing.heartbeatInterval);
    // A coarse timer may drift by 5% of its period; phones expect a beat every second.
    _heartbeatTimer.setTimerType(Qt::PreciseTimer);
    connect(&_heartbeatTimer, &QTimer::timeout, this, [this] {
        try {
            _sendHeartbeats();
        } catch (...) {
            _logger.log(QStringLiteral("⚠️ Heartbeat error: ") +
                            bedrock::describeError(std::current_exception()),
                        tag, bedrock::LogLevel::warning);
        }
    });
}

TcpServerService::~TcpServerService() {
    // A socket torn down with us would report its end to a half-destroyed service.
    for (QTcpSocket* socket : _connections.keys()) {
        socket->disconnect(this);
        delete socket;
    }
}

QCoro::Task<> TcpServerService::init() {
    _logger.log(QStringLiteral("✅ TcpServerService initialized"), tag, bedrock::LogLevel::success);
    co_return;
}

QCoro::Task<bool> TcpServerService::startServer() {
    if (_status == ServerStatus::running || _status == ServerStatus::starting) {
        _addLog(QStringLiteral("Server is already running"));
        co_return false;
    }
    _autoRestart = true;
    _setStatus(ServerStatus::starting);
    _addLog(QStringLiteral("Starting server on port %1...").arg(_port));

    auto listener = std::make_unique<QTcpServer>();
    QString failure;
    if (!ServerPort::isValid(_port)) {
        failure = QStringLiteral("Port %1 is out of range (1-65535)").arg(_port);
    } else if (!listener->listen(QHostAddress::AnyIPv4, static_cast<quint16>(_port))) {
        failure = listener->errorString();
    }
    if (!failure.isEmpty()) {
        _addLog(QStringLiteral("Failed to start server: ") + failure);
        _setStatus(ServerStatus::error);
        _attemptRestart();
        co_return false;
    }

    _listener = std::move(listener);
    connect(_listener.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = _listener->nextPendingConnection()) {
            _handleConnection(socket);
        }
    });
    connect(_listener.get(), &QTcpServer::acceptError, this, [this] {
        _addLog(QStringLiteral("Server error: ") + _listener->errorString());
        _attemptRestart();
    });
    _setStatus(ServerStatus::running);
    _addLog(QStringLiteral("=== Quelmar Server ==="));
    _addLog(QStringLiteral("Listening on port %1").arg(_port));
    _addLog(QStringLiteral("Waiting for connections..."));
    co_return true;
}

QCoro::Task<> TcpServerService::stopServer() {
    _autoRestart = false;
    if (_status != ServerStatus::running) {
        co_return;
    }
    _setStatus(ServerStatus::stopping);
    _addLog(QStringLiteral("Stopping server..."));
    _heartbeatTimer.stop();
    _closeAllConnections();
    _listener->close();
    _listenerClosed();
    _listener.reset();
    _setStatus(ServerStatus::stopped);
    _addLog(QStringLiteral("Server stopped"));
}

QCoro::Task<> TcpServerService::dispose() {
    co_await stopServer();
    Q_EMIT statusStreamClosed();
    Q_EMIT logStreamClosed();
}

void TcpServerService::_closeAllConnections() {
    // Emptied before closing: a close can report the end of its connection at once.
    std::vector<QTcpSocket*> subscribed;
    for (const ConnectedClient& client : _clients) {
        subscribed.push_back(client.socket);
    }
    _clients.clear();
    _updateHeartbeat();
    for (QTcpSocket* socket : subscribed) {
        _safeClose(socket);
    }
    // Connections that never subscribed go too: a stopped server must not act on anything.
    for (QTcpSocket* socket : _connections.keys()) {
        _safeClose(socket);
    }
}

void TcpServerService::_listenerClosed() {
    _addLog(QStringLiteral("Server socket closed"));
    _setStatus(ServerStatus::stopped);
    _attemptRestart();
}

void TcpServerService::_attemptRestart() {
    if (!_autoRestart) {
        return;
    }
    _addLog(QStringLiteral("🔄 Auto-restarting server in 2 seconds..."));
    QTimer::singleShot(_timing.restartDelay, this, [this] {
        if (_autoRestart && _status != ServerStatus::running) {
            bedrock::spawn(startServer());
        }
    });
}

// The timer runs only while a phone is subscribed, so an idle server never wakes up.
void TcpServerService::_updateHeartbeat() {
    if (_clients.isEmpty()) {
        _heartbeatTimer.stop();
    } else if (!_heartbeatTimer.isActive()) {
        _heartbeatTimer.start();
    }
}

void TcpServerService::_sendHeartbeats() {
    std::vector<QTcpSocket*> failed;
    for (const ConnectedClient& client : _clients) {
        // A phone that stopped reading counts as gone before its backlog grows without bound.
        if (client.socket->bytesToWrite() > _limits.maxUnsentHeartbeatBytes ||
            !_safeWrite(client.socket, heartbeat)) {
            failed.push_back(client.socket);
        } else {
            // Hand the beat to the system now rather than on a later pass of the event loop: with
            // thousands of phones that saves a wake-up per phone and beat.
            client.socket->flush();
        }
    }
    for (QTcpSocket* socket : failed) {
        _removeClient(socket);
    }
}

void TcpServerService::_handleConnection(QTcpSocket* socket) {
    _acceptConnection(socket, socket->peerAddress());
}

void TcpServerService::_acceptConnection(QTcpSocket* socket, const QHostAddress& peer) {
    socket->setParent(this);
    const QString address = peer.toString();
    const bool allowed = !peer.isNull() && _limits.peers.allows(peer);
    if (!peer.isNull() && !allowed) {
        _addLog(QStringLiteral("[!] Refused connection from ") + address +
                QStringLiteral(" (not a local network address)"));
    }
    if (!allowed || !_admit(socket, address)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // A read can never hold more than one byte beyond the largest message.
    socket->setReadBufferSize(_limits.maxMessageBytes + 1);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { _handleData(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { _removeClient(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { _connectionEnded(socket); });
}

bool TcpServerService::_admit(QTcpSocket* socket, const QString& address) {
    if (_unsubscribedCount >= _limits.maxUnsubscribed ||
        _unsubscribedByAddress.value(address) >= _limits.maxUnsubscribedPerAddress) {
        return false;
    }
    Connection connection{address, false, false, new QTimer(socket), std::chrono::steady_clock::now()};
    ++_unsubscribedCount;
    ++_unsubscribedByAddress[address];
    connection.deadline->setSingleShot(true);
    connect(connection.deadline, &QTimer::timeout, this, [this, socket] { _safeClose(socket); });
    connection.deadline->start(std::min(_limits.firstMessageTimeout, _limits.unsubscribedLifetime));
    _connections.insert(socket, connection);
    return true;
}

void TcpServerService::_leaveUnsubscribed(Connection& connection) {
    if (!connection.deadline) {
        return;
    }
    // Later: this can run inside the deadline's own timeout, when closing ends the connection.
    QTimer* deadline = std::exchange(connection.deadline, nullptr);
    deadline->stop();
    deadline->deleteLater();
    --_unsubscribedCount;
    if (--_unsubscribedByAddress[connection.address] <= 0) {
        _unsubscribedByAddress.remove(connection.address);
    }
}

void TcpServerService::_connectionEnded(QTcpSocket* socket) {
    _removeClient(socket);
    const auto found = _connections.find(socket);
    if (found != _connections.end()) {
        _leaveUnsubscribed(found.value());
        _connections.erase(found);
        socket->deleteLater();
    }
}

void TcpServerService::_handleData(QTcpSocket* socket) {
    _handleRead(socket, socket->readAll());
}

void TcpServerService::_handleRead(QTcpSocket* socket, const QByteArray& bytes) {
    const auto found = _connections.find(socket);
    if (found == _connections.end() || found->closing) {
        return;
    }
    const QString address = found->address;
    if (bytes.size() > _limits.maxMessageBytes) {
        _addLog(QStringLiteral("[!] Oversized message from ") + address);
        _safeClose(socket);
        return;
    }
    const QString message = decodeControlMessage(bytes);
    if (message.isEmpty()) {
        return;
    }
    if (found->deadline && !found->spoke) {
        // Having spoken, it keeps only what is left of its fixed lifetime.
        found->spoke = true;
        const auto open = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - found->connectedAt);
        found->deadline->start(std::max(std::chrono::milliseconds(0), _limits.unsubscribedLifetime - open));
    }
    try {
        _handleMessage(socket, message, address);
    } catch (...) {
        _logger.log(QStringLiteral("❌ Error processing data: ") +
                        bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::error);
        _removeClient(socket);
    }
}

void TcpServerService::_handleMessage(QTcpSocket* socket, const QString& message, const QString& address) {
    if (looksLikeHttp(message)) {
        _addLog(QStringLiteral("[!] Rejected HTTP request from ") + address);
        _safeClose(socket);
        return;
    }
    if (message.startsWith(prefix)) {
        _handleNewProtocol(socket, message, address);
    } else {
        _handleOldProtocol(socket, message, address);
    }
}

void TcpServerService::_handleOldProtocol(QTcpSocket* socket, const QString& message,
                                          const QString& address) {
    if (message == QStringLiteral("checkServerStatus")) {
        _safeWrite(socket, QStringLiteral("online"));
        _safeClose(socket);
    } else if (message == QStringLiteral("Shutdown")) {
        _safeWrite(socket, QStringLiteral("ok"));
        _safeClose(socket);
        _addLog(QStringLiteral("[POWER] SHUTDOWN requested by ") + address + QStringLiteral(" (legacy)"));
        bedrock::spawn(_commands.executeShutdown());
    } else if (message == QStringLiteral("Sleep")) {
        _safeWrite(socket, QStringLiteral("ok"));
        _safeClose(socket);
        _addLog(QStringLiteral("[SLEEP] SLEEP requested by ") + address + QStringLiteral(" (legacy)"));
        bedrock::spawn(_commands.executeSleep());
    } else if (message == QStringLiteral("Restart")) {
        _safeWrite(socket, QStringLiteral("ok"));
        _safeClose(socket);
        _addLog(QStringLiteral("[RESTART] RESTART requested by ") + address + QStringLiteral(" (legacy)"));
        bedrock::spawn(_commands.executeRestart());
    } else {
        _addLog(QStringLiteral("[?] Unknown command ") + quoted(message) + QStringLiteral(" from ") +
                address);
        _safeWrite(socket, QStringLiteral("error:unknown_command"));
        _safeClose(socket);
    }
}

void TcpServerService::_handleNewProtocol(QTcpSocket* socket, const QString& message,
                                          const QString& address) {
    const QStringList fields = message.split(QLatin1Char(':'));
    if (fields.size() < 3) {
        _safeWrite(socket, QStringLiteral("QLMR:error:invalid_format\n"));
        return;
    }
    const QString& version = fields[1];
    const QString& command = fields[2];
    if (command == QStringLiteral("status")) {
        _addLog(QStringLiteral("[STATUS] Check from ") + address);
        _safeWrite(socket, QStringLiteral("QLMR:online\n"));
        _safeClose(socket);
    } else if (command == QStringLiteral("subscribe")) {
        _safeWrite(socket, QStringLiteral("QLMR:ok\n"));
        _addClient(socket, address, version);
    } else if (_clients.contains(socket)) {
        _processCommand(socket, command, address);
    } else {
        _safeWrite(socket, QStringLiteral("QLMR:error:must_subscribe_first\n"));
        _safeClose(socket);
    }
}

void TcpServerService::_processCommand(QTcpSocket* socket, const QString& command, const QString& address) {
    if (command == QStringLiteral("shutdown")) {
        _safeWrite(socket, QStringLiteral("QLMR:ok\n"));
        _addLog(QStringLiteral("[POWER] SHUTDOWN requested by ") + address);
        bedrock::spawn(_commands.executeShutdown());
    } else if (command == QStringLiteral("sleep")) {
        _safeWrite(socket, QStringLiteral("QLMR:ok\n"));
        _addLog(QStringLiteral("[SLEEP] SLEEP requested by ") + address);
        bedrock::spawn(_commands.executeSleep());
    } else if (command == QStringLiteral("restart")) {
        _safeWrite(socket, QStringLiteral("QLMR:ok\n"));
        _addLog(QStringLiteral("[RESTART] RESTART requested by ") + address);
        bedrock::spawn(_commands.executeRestart());
    } else {
        _addLog(QStringLiteral("[?] Unknown command ") + quoted(command) + QStringLiteral(" from ") +
                address);
        _safeWrite(socket, QStringLiteral("QLMR:error:unknown_command\n"));
    }
}

bool TcpServerService::_safeWrite(QTcpSocket* socket, const QString& text) {
    if (socket->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    return socket->write(text.toUtf8()) >= 0;
}

void TcpServerService::_safeClose(QTcpSocket* socket) {
    const auto found = _connections.find(socket);
    if (found != _connections.end()) {
        found->closing = true;
    }
    // Queued bytes are still sent before the connection closes.
    socket->disconnectFromHost();
}

void TcpServerService::_addClient(QTcpSocket* socket, const QString& address, const QString& version) {
    const auto found = _connections.find(socket);
    if (found != _connections.end() && found->deadline) {
        _leaveUnsubscribed(found.value());
        enableKeepAlive(*socket, _limits.keepAlive);
        if (_limits.subscribedSendBufferBytes > 0) {
            socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                                    _limits.subscribedSendBufferBytes);
        }
    }
    _clients.addOrReplace(ConnectedClient{socket, address});
    _updateHeartbeat();
    _addLog(QStringLiteral("[+] Device connected: ") + address + QStringLiteral(" (app v") + version +
            QLatin1Char(')'));
}

void TcpServerService::_removeClient(QTcpSocket* socket) {
    if (const auto client = _clients.remove(socket)) {
        _addLog(QStringLiteral("[-] Device disconnected: ") + client->address);
        _updateHeartbeat();
    }
    _safeClose(socket);
}

void TcpServerService::_addLog(const QString& message) {
    Q_EMIT logStream(LogEntry(QDateTime::currentDateTime(), message));
    _logger.log(message, tag);
}

void TcpServerService::_setStatus(ServerStatus status) {
    _status = status;
    Q_EMIT statusStream(status);
}

} // namespace quelmar
