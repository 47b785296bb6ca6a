/*
 * Runs a loopback HTTP server that gives every complete request one fixed response and then closes
 * the connection.
 */
#include "local_http_server.h"

#include <QTcpSocket>

namespace testsupport {

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system choose a free port, which baseUrl reads back.
    _server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                _lastRequest += socket->readAll();
                // Bytes pile up across reads until the blank line that ends the headers arrives;
                // only then is the request counted.
                if (!_lastRequest.contains("\r\n\r\n")) {
                    return;
                }
                ++_requests;
                if (_silent) {
                    return;
                }
                // Any status other than 200 is sent with the reason "Error".
                const QByteArray reason = _status == 200 ? "OK" : "Error";
                socket->write("HTTP/1.1 " + QByteArray::number(_status) + " " + reason +
                              "\r\nContent-Type: text/plain\r\nContent-Length: " +
                              QByteArray::number(_body.size()) + "\r\nConnection: close\r\n\r\n" + _body);
                socket->disconnectFromHost();
            });
        }
    });
}

QString LocalHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

} // namespace testsupport
