#pragma once

#include <QString>

class QTcpSocket;

namespace quelmar {

// One subscribed phone, filed under its connection.
struct ConnectedClient {
    QTcpSocket* socket = nullptr;
    QString address;

    friend bool operator==(const ConnectedClient&, const ConnectedClient&) = default;
};

} // namespace quelmar
