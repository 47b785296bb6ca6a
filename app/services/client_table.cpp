/*
 * Keeps subscribed clients in a list for ordered iteration, plus a hash from socket to list node
 * for lookup. Every change goes through both containers together, so size, contains and iteration
 * always agree.
 */
#include "services/client_table.h"

namespace quelmar {

void ClientTable::addOrReplace(const ConnectedClient& client) {
    const auto found = _index.constFind(client.socket);
    if (found != _index.constEnd()) {
        *found.value() = client;
        return;
    }
    // std::list iterators stay valid when other nodes are inserted or erased, which is what lets
    // the hash store them.
    _index.insert(client.socket, _clients.insert(_clients.end(), client));
}

std::optional<ConnectedClient> ClientTable::remove(QAbstractSocket* socket) {
    const auto found = _index.constFind(socket);
    if (found == _index.constEnd()) {
        return std::nullopt;
    }
    // Copied out before the node is erased, because erasing invalidates found.value().
    ConnectedClient client = *found.value();
    _clients.erase(found.value());
    _index.erase(found);
    return client;
}

void ClientTable::clear() {
    _clients.clear();
    _index.clear();
}

} // namespace quelmar
