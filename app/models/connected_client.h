#pragma once

#include <QString>

class QAbstractSocket;

namespace quelmar {

// One subscribed phone, filed under its connection.
struct ConnectedClient {
    QAbstractSocket* socket = nullptr;
    QString address;

    friend bool operator==(const ConnectedClient&, const ConnectedClient&) = default;
};

} // namespace quelmar
