#include "services/tcp_server_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"
#include "services/command_service.h"
#include "services/control_message.h"

#include <QAbstractSocket>
#include <QTcpServer>

#include <exception>
#include <functional>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#endif

namespace quelmar {

namespace {
const QString tag = QStringLiteral("TcpServerService");
#ifdef Q_OS_WIN
// Winsock's SOMAXCONN: "as many as is reasonable", without pulling winsock2.h in after Qt.
constexpr int systemMaxBacklog = 0x7fffffff;
#else
constexpr int systemMaxBacklog = SOMAXCONN;
#endif
const QString heartbeat = QStringLiteral("QLMR:heartbeat\n");

// Hands each connection over as an unbuffered socket (QTcpSocket is always buffered): a read
// comes straight from the system and a write goes straight to it, so a connection keeps no
// buffer blocks of its own between messages and heartbeats, for as long as a phone stays
// subscribed. Only what the system cannot take at once is kept, and counts against the unsent
// limit.
class UnbufferedListener final : public QTcpServer {
public:
    explicit UnbufferedListener(std::function<void(QAbstractSocket*)> accepted)
        : _accepted(std::move(accepted)) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QAbstractSocket(QAbstractSocket::TcpSocket, this);
        socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState,
                                    QIODevice::ReadWrite | QIODevice::Unbuffered);
        _accepted(socket);
    }

private:
    std::function<void(QAbstractSocket*)> _accepted;
};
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
    if (_quiet) {
        connect(_quiet.get(), &QuietSockets::readable, this, &TcpServerService::_onQuietReadable);
    }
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
    for (QAbstractSocket* socket : _connections.keys()) {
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

    auto listener = std::make_unique<UnbufferedListener>(
        [this](QAbstractSocket* socket) { _acceptConnection(socket, socket->peerAddress()); });
    // Qt's default backlog of 50 drops phones under a burst; the system caps SOMAXCONN as it allows.
    listener->setListenBacklogSize(systemMaxBacklog);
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
    connect(_listener.get(), &QTcpServer::acceptError, this, &TcpServerService::_onAcceptError);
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
    std::vector<QAbstractSocket*> subscribed;
    for (const ConnectedClient& client : _clients) {
        subscribed.push_back(client.socket);
    }
    _clients.clear();
    _updateHeartbeat();
    for (QAbstractSocket* socket : subscribed) {
        _safeClose(socket);
    }
    // Connections that never subscribed go too: a stopped server must not act on anything.
    for (QAbstractSocket* socket : _connections.keys()) {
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
    static const QByteArray beat = heartbeat.toUtf8();
    std::vector<QAbstractSocket*> failed;
    for (const ConnectedClient& client : _clients) {
        // A phone that stopped reading counts as gone before its backlog grows without bound.
        // A quiet phone takes a beat whole or not at all; for the others the socket is
        // unbuffered, so a beat the system takes is on its way at once.
        const auto quiet = _quietDescriptors.constFind(client.socket);
        if (quiet != _quietDescriptors.cend()) {
            if (_quiet->send(quiet.value(), beat) != QuietSockets::Sent::all) {
                failed.push_back(client.socket);
            }
        } else if (client.socket->bytesToWrite() > _limits.maxUnsentHeartbeatBytes ||
                   !_safeWrite(client.socket, beat)) {
            failed.push_back(client.socket);
        }
    }
    for (QAbstractSocket* socket : failed) {
        _dropClient(socket);
    }
}

void TcpServerService::_acceptConnection(QAbstractSocket* socket, const QHostAddress& peer) {
    socket->setParent(this);
    const ConnectionAdmission::Verdict verdict = _admission.admit(peer);
    if (verdict == ConnectionAdmission::Verdict::notLocal && !peer.isNull()) {
        _addLog(QStringLiteral("[!] Refused connection from ") + peer.toString() +
                QStringLiteral(" (not a local network address)"));
    }
    if (verdict != ConnectionAdmission::Verdict::admitted) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    _acceptPaused = false;
    Connection connection{peer.toString(), false, false, new QTimer(socket),
                          std::chrono::steady_clock::now()};
    connection.deadline->setSingleShot(true);
    connect(connection.deadline, &QTimer::timeout, this, [this, socket] { _safeClose(socket); });
    connection.deadline->start(std::min(_limits.firstMessageTimeout, _limits.unsubscribedLifetime));
    _connections.insert(socket, connection);
    connect(socket, &QAbstractSocket::readyRead, this, [this, socket] { _handleData(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { _removeClient(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { _connectionEnded(socket); });
}

void TcpServerService::_onAcceptError(QAbstractSocket::SocketError error) {
    if (error != QAbstractSocket::SocketResourceError) {
        _addLog(QStringLiteral("Server error: ") + (_listener ? _listener->errorString() : QString()));
        _attemptRestart();
        return;
    }
    // Out of descriptors: the pending connection stays ready, so trying again at once only spins.
    if (!_acceptPaused) {
        _acceptPaused = true;
        _addLog(QStringLiteral("[!] Too many open connections; pausing new ones"));
    }
    if (_listener) {
        _listener->pauseAccepting();
        QTimer::singleShot(_timing.acceptPause, _listener.get(),
                           [listener = _listener.get()] { listener->resumeAccepting(); });
    }
}

int TcpServerService::listenBacklog() const {
    return _listener ? _listener->listenBacklogSize() : 0;
}

void TcpServerService::_leaveUnsubscribed(Connection& connection) {
    if (!connection.deadline) {
        return;
    }
    // Later: this can run inside the deadline's own timeout, when closing ends the connection.
    QTimer* deadline = std::exchange(connection.deadline, nullptr);
    deadline->stop();
    deadline->deleteLater();
    _admission.leaveUnsubscribed(connection.address);
}

void TcpServerService::_connectionEnded(QAbstractSocket* socket) {
    _removeClient(socket);
    const auto found = _connections.find(socket);
    if (found != _connections.end()) {
        _leaveUnsubscribed(found.value());
        _connections.erase(found);
        socket->deleteLater();
    }
}

void TcpServerService::_handleData(QAbstractSocket* socket) {
    // One byte beyond the largest message is enough to know a message is too large.
    const QByteArray bytes = socket->read(_limits.maxMessageBytes + 1);
    // An unbuffered socket learns of the peer's close in this read, and says so with its state
    // alone: no signal follows.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        _connectionEnded(socket);
        return;
    }
    _handleRead(socket, bytes);
}

void TcpServerService::_handleRead(QAbstractSocket* socket, const QByteArray& bytes) {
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

void TcpServerService::_handleMessage(QAbstractSocket* socket, const QString& message,
                                      const QString& address) {
    ProtocolDecision decision = ControlProtocol::decide(message, _clients.contains(socket), address);
    ConnectionAdmission::Subscription subscription;
    if (decision.subscribe) {
        subscription = _admission.subscribe(_clients, socket, address);
        if (!subscription.admitted) {
            decision = {};
            decision.logFirst << QStringLiteral("[!] Too many subscribed phones; refused ") + address;
            decision.close = true;
        }
    }
    for (const QString& line : decision.logFirst) {
        _addLog(line);
    }
    if (!decision.reply.isEmpty() && _safeWrite(socket, decision.reply) && decision.power) {
        // The reply is handed to the system before a suspend can swallow it.
        socket->flush();
    }
    for (const QString& line : decision.logAfter) {
        _addLog(line);
    }
    if (decision.close) {
        _safeClose(socket);
    }
    if (decision.subscribe) {
        if (subscription.replaces) {
            _dropClient(subscription.replaces);
        }
        _addClient(socket, address, decision.version);
    }
    if (decision.power) {
        _startPowerCommand(*decision.power);
    }
}

void TcpServerService::_startPowerCommand(PowerAction action) {
    switch (action) {
    case PowerAction::shutdown:
        bedrock::spawn(_commands.executeShutdown());
        break;
    case PowerAction::restart:
        bedrock::spawn(_commands.executeRestart());
        break;
    case PowerAction::sleep:
        bedrock::spawn(_commands.executeSleep());
        break;
    }
}

bool TcpServerService::_safeWrite(QAbstractSocket* socket, const QByteArray& bytes) {
    const auto quiet = _quietDescriptors.constFind(socket);
    if (quiet != _quietDescriptors.cend()) {
        return _quiet->send(quiet.value(), bytes) == QuietSockets::Sent::all;
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        return false;
    }
    return socket->write(bytes) >= 0;
}

void TcpServerService::_safeClose(QAbstractSocket* socket) {
    if (_closeQuiet(socket, false)) {
        return;
    }
    const auto found = _connections.find(socket);
    if (found != _connections.end()) {
        found->closing = true;
    }
    // Queued bytes are still sent before the connection closes.
    socket->disconnectFromHost();
}

void TcpServerService::_addClient(QAbstractSocket* socket, const QString& address, const QString& version) {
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
    _quieten(socket);
    _updateHeartbeat();
    _addLog(QStringLiteral("[+] Device connected: ") + address + QStringLiteral(" (app v") + version +
            QLatin1Char(')'));
}

void TcpServerService::_dropClient(QAbstractSocket* socket) {
    if (_closeQuiet(socket, true)) {
        return;
    }
    _removeClient(socket);
    socket->abort();
}

void TcpServerService::_quieten(QAbstractSocket* socket) {
    // Only a connection with nothing left to send can change hands without reordering bytes.
    if (!_quiet || _quietDescriptors.contains(socket) || socket->state() != QAbstractSocket::ConnectedState ||
        socket->bytesToWrite() > 0) {
        return;
    }
    const qintptr descriptor = _quiet->adopt(socket->socketDescriptor());
    if (descriptor < 0) {
        return;
    }
    // The socket's own copy goes; its end must not count as the phone's.
    socket->disconnect(this);
    socket->abort();
    _quietDescriptors.insert(socket, descriptor);
    _quietOwners.insert(descriptor, socket);
}

bool TcpServerService::_closeQuiet(QAbstractSocket* socket, bool reset) {
    const auto quiet = _quietDescriptors.find(socket);
    if (quiet == _quietDescriptors.end()) {
        return false;
    }
    const qintptr descriptor = quiet.value();
    _quietDescriptors.erase(quiet);
    _quietOwners.remove(descriptor);
    _quiet->close(descriptor, reset);
    // No socket reports this end: it is the connection's end here and now.
    _connectionEnded(socket);
    return true;
}

void TcpServerService::_onQuietReadable(qintptr descriptor) {
    QAbstractSocket* socket = _quietOwners.value(descriptor);
    if (!socket) {
        return;
    }
    bool ended = false;
    const QByteArray bytes = _quiet->receive(descriptor, _limits.maxMessageBytes + 1, ended);
    if (ended) {
        _closeQuiet(socket, false);
        return;
    }
    _handleRead(socket, bytes);
}

void TcpServerService::_removeClient(QAbstractSocket* socket) {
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
