#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include <chrono>

namespace testsupport {

using namespace std::chrono_literals;

// A port nobody listens on right now.
int freePort();

// A phone on loopback: sends raw bytes and keeps everything the server sends back.
class PhoneClient {
public:
    explicit PhoneClient(const QHostAddress& local = QHostAddress::LocalHost);

    bool connectTo(int port, std::chrono::milliseconds timeout = 5s);
    void send(const QByteArray& bytes);
    // Waits until at least `size` bytes have arrived or the connection ended.
    bool waitForBytes(qsizetype size, std::chrono::milliseconds timeout = 5s);
    bool waitForClosed(std::chrono::milliseconds timeout = 5s);
    // Lets the event loop run for a while, collecting what arrives.
    void settle(std::chrono::milliseconds duration = 150ms);

    QByteArray received() const { return _received; }
    QByteArray takeReceived();
    bool closed() const { return _closed; }
    QTcpSocket& socket() { return _socket; }

private:
    QTcpSocket _socket;
    QByteArray _received;
    bool _closed = false;
};

} // namespace testsupport
