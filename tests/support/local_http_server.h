#pragma once

#include <QByteArray>
#include <QTcpServer>

namespace testsupport {

// Answers every request on loopback with one fixed response, or never answers when silent.
class LocalHttpServer {
public:
    LocalHttpServer();

    void respond(int status, const QByteArray& body) {
        _status = status;
        _body = body;
        _silent = false;
    }
    void staySilent() { _silent = true; }

    QString baseUrl() const;
    int requests() const { return _requests; }
    QByteArray lastRequest() const { return _lastRequest; }

private:
    QTcpServer _server;
    int _status = 200;
    QByteArray _body;
    bool _silent = false;
    int _requests = 0;
    QByteArray _lastRequest;
};

} // namespace testsupport
