/*
 * Builds an allow-list of IPv4 and IPv6 prefixes from text and tests peer addresses against it; a
 * peer is allowed when any prefix contains it.
 */
#include "services/peer_policy.h"

namespace quelmar {

QStringList PeerPolicy::defaultEntries() {
    return {
        QStringLiteral("127.0.0.0/8"),    QStringLiteral("10.0.0.0/8"),     QStringLiteral("172.16.0.0/12"),
        QStringLiteral("192.168.0.0/16"), QStringLiteral("169.254.0.0/16"), QStringLiteral("100.64.0.0/10"),
        QStringLiteral("::1/128"),        QStringLiteral("fc00::/7"),       QStringLiteral("fe80::/10")};
}

PeerPolicy::PeerPolicy(const QStringList& entries, QStringList* invalid) {
    for (const QString& entry : entries) {
        const QString text = entry.trimmed();
        // parseSubnet yields a null address for text without a "/prefix" part, so a bare address
        // falls through to the branch below.
        QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(text);
        if (subnet.first.isNull()) {
            // A bare address is a prefix of its full length.
            const QHostAddress single(text);
            if (single.isNull()) {
                if (invalid) {
                    invalid->append(entry);
                }
                continue;
            }
            subnet = {single, single.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        // Duplicates are kept, and an empty list allows no peer at all.
        _subnets.append(subnet);
    }
}

bool PeerPolicy::allows(const QHostAddress& peer) const {
    bool mapped = false;
    const QHostAddress ipv4(peer.toIPv4Address(&mapped));
    const QHostAddress& candidate = mapped ? ipv4 : peer;
    for (const auto& subnet : _subnets) {
        if (candidate.isInSubnet(subnet)) {
            return true;
        }
    }
    return false;
}

} // namespace quelmar
