#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QStringList>

namespace quelmar {

// Which peers may talk to the control server: addresses and prefixes ("192.168.0.0/16", "::1").
class PeerPolicy {
public:
    // Loopback, the private ranges, link-local, shared address space (mesh VPNs) and IPv6
    // unique-local and link-local.
    static QStringList defaultEntries();

    // Entries that do not parse are left out and listed in `invalid`.
    PeerPolicy()
        : PeerPolicy(defaultEntries()) {}
    explicit PeerPolicy(const QStringList& entries, QStringList* invalid = nullptr);

    bool allows(const QHostAddress& peer) const;

private:
    QList<QPair<QHostAddress, int>> _subnets;
};

} // namespace quelmar
