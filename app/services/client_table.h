#pragma once

#include "models/connected_client.h"

#include <QHash>

#include <list>
#include <optional>

namespace quelmar {

// Subscribed connections keyed by connection identity, iterated in first-insertion order.
class ClientTable {
public:
    using const_iterator = std::list<ConnectedClient>::const_iterator;

    // Inserts, or replaces the entry of the same connection in place.
    void addOrReplace(const ConnectedClient& client);
    std::optional<ConnectedClient> remove(QAbstractSocket* socket);
    bool contains(QAbstractSocket* socket) const { return _index.contains(socket); }
    void clear();

    qsizetype size() const { return _index.size(); }
    bool isEmpty() const { return _index.isEmpty(); }
    const_iterator begin() const { return _clients.begin(); }
    const_iterator end() const { return _clients.end(); }

private:
    std::list<ConnectedClient> _clients;
    QHash<QAbstractSocket*, std::list<ConnectedClient>::iterator> _index;
};

} // namespace quelmar
