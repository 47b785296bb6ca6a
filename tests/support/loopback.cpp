/*
 * Provides a free-port probe and a client that talks raw bytes to a local server. The client
 * collects every byte the server sends as it arrives and marks the connection closed, and its wait
 * methods run the event loop until a condition holds or the time runs out.
 */
#include "loopback.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>

namespace testsupport {

int freePort() {
    // Below the system's ephemeral range, so that outgoing connections of parallel tests (some open
    // hundreds) never take the port between this probe and the server's own bind.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Draws from 20000 to 31999.
        const auto candidate = static_cast<quint16>(20000 + QRandomGenerator::global()->bounded(12000));
        QTcpServer probe;
        // The probe closes when it goes out of scope, leaving the port free for the caller. After
        // 200 failed draws the result is -1.
        if (probe.listen(QHostAddress::AnyIPv4, candidate)) {
            return candidate;
        }
    }
    return -1;
}

PhoneClient::PhoneClient(const QHostAddress& local) {
    // Binding to another local address makes the connection come from that address rather than
    // from loopback.
    if (local != QHostAddress::LocalHost) {
        _socket.bind(local);
    }
    QObject::connect(&_socket, &QTcpSocket::readyRead, [this] { _received += _socket.readAll(); });
    QObject::connect(&_socket, &QTcpSocket::disconnected, [this] { _closed = true; });
}

bool PhoneClient::connectTo(int port, std::chrono::milliseconds timeout) {
    _socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return QTest::qWaitFor([this] { return _socket.state() == QAbstractSocket::ConnectedState; },
                           static_cast<int>(timeout.count()));
}

void PhoneClient::send(const QByteArray& bytes) {
    _socket.write(bytes);
    _socket.flush();
}

bool PhoneClient::waitForBytes(qsizetype size, std::chrono::milliseconds timeout) {
    // Stops waiting early if the server closes the connection, but then reports false unless
    // enough bytes had already arrived.
    return QTest::qWaitFor([&] { return _received.size() >= size || _closed; },
                           static_cast<int>(timeout.count())) &&
           _received.size() >= size;
}

bool PhoneClient::waitForClosed(std::chrono::milliseconds timeout) {
    return QTest::qWaitFor([this] { return _closed; }, static_cast<int>(timeout.count()));
}

void PhoneClient::settle(std::chrono::milliseconds duration) {
    QTest::qWait(static_cast<int>(duration.count()));
}

QByteArray PhoneClient::takeReceived() {
    QByteArray result;
    // The swap leaves the buffer empty, so the next waitForBytes counts only bytes that arrive
    // later.
    result.swap(_received);
    return result;
}

} // namespace testsupport
