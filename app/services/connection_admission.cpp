/*
 * Counts connections that have not subscribed, overall and per address, and decides whether a
 * subscription fits the subscribed limits. admit and leaveUnsubscribed must be paired per admitted
 * connection, or the counts drift.
 */
#include "services/connection_admission.h"

namespace quelmar {

ConnectionAdmission::Verdict ConnectionAdmission::admit(const QHostAddress& peer) {
    // A null address or one the peer policy rejects is refused before anything is counted.
    if (peer.isNull() || !_limits.peers.allows(peer)) {
        return Verdict::notLocal;
    }
    const QString address = peer.toString();
    // With the default 16 per address, a 17th waiting connection from one address gets tooMany
    // even when the total is below 64.
    if (_unsubscribed >= _limits.maxUnsubscribed ||
        _unsubscribedByAddress.value(address) >= _limits.maxUnsubscribedPerAddress) {
        return Verdict::tooMany;
    }
    ++_unsubscribed;
    ++_unsubscribedByAddress[address];
    return Verdict::admitted;
}

void ConnectionAdmission::leaveUnsubscribed(const QString& address) {
    // The entry is removed at zero so the hash holds only addresses that still have waiting
    // connections.
    --_unsubscribed;
    if (--_unsubscribedByAddress[address] <= 0) {
        _unsubscribedByAddress.remove(address);
    }
}

ConnectionAdmission::Subscription ConnectionAdmission::subscribe(const ClientTable& clients,
                                                                 QAbstractSocket* socket,
                                                                 const QString& address) const {
    // A socket that is already subscribed is accepted again without replacing anything.
    if (clients.contains(socket)) {
        return {true, nullptr};
    }
    QAbstractSocket* oldest = nullptr;
    int fromAddress = 0;
    for (const ConnectedClient& client : clients) {
        if (client.address == address) {
            // Clients iterate in first-insertion order, so the first match is the address's oldest
            // subscription.
            oldest = oldest ? oldest : client.socket;
            ++fromAddress;
        }
    }
    // A phone that reconnects always gets in: at its address's bound, or when all places are
    // taken, it takes the place of its address's oldest subscription.
    const bool full = clients.size() >= _limits.maxSubscribed;
    if (fromAddress >= _limits.maxSubscribedPerAddress || (full && oldest)) {
        return {true, oldest};
    }
    // Example: the table is full and this address has no subscription, so oldest is null and the
    // subscription is refused.
    return {!full, nullptr};
}

} // namespace quelmar
