/*
 * Lists the system's interfaces through Qt, turns each address into plain text and drops the
 * addresses a phone could not use. Filtering is a separate function over plain structs, so it can
 * run on made-up input without touching the system.
 */
#include "platform/interface_lister.h"

#include <QNetworkInterface>

namespace quelmar {

QList<NetworkInterfaceEntry> filterInterfaces(const QList<RawInterface>& raw) {
    QList<NetworkInterfaceEntry> result;
    for (const RawInterface& candidate : raw) {
        NetworkInterfaceEntry entry{candidate.name, candidate.systemName, {}};
        for (const RawInterfaceAddress& address : candidate.addresses) {
            if (!address.isLoopback && !address.isLinkLocal) {
                entry.addresses.append({address.text, address.isIpv4, address.isLoopback});
            }
        }
        // An interface that has only loopback or link-local addresses is left out entirely.
        if (!entry.addresses.isEmpty()) {
            result.append(entry);
        }
    }
    return result;
}

QList<NetworkInterfaceEntry> QtInterfaceLister::list() const {
    QList<RawInterface> raw;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        RawInterface entry{interface.humanReadableName(), interface.name(), {}};
        for (const QNetworkAddressEntry& address : interface.addressEntries()) {
            const QHostAddress ip = address.ip();
            const bool ipv4 = ip.protocol() == QAbstractSocket::IPv4Protocol;
            // Scope ids ("fe80::1%eth0") are no part of an address a phone could use.
            QString text = ip.toString();
            if (!ipv4) {
                // Keeps the text before the first '%'; IPv4 text has no scope id, so it is
                // skipped.
                text = text.section(QLatin1Char('%'), 0, 0);
            }
            entry.addresses.append({text, ipv4, ip.isLoopback(), ip.isLinkLocal()});
        }
        raw.append(entry);
    }
    return filterInterfaces(raw);
}

} // namespace quelmar
