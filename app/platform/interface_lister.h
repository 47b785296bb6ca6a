#pragma once

#include <QList>
#include <QString>

namespace quelmar {

struct InterfaceAddress {
    QString text;
    bool isIpv4 = false;
    bool isLoopback = false;

    friend bool operator==(const InterfaceAddress&, const InterfaceAddress&) = default;
};

struct NetworkInterfaceEntry {
    // The name the system shows the user (on Windows the connection name, such as "Wi-Fi").
    QString name;
    // The kernel's name, which system files and tools use ("enp3s0").
    QString systemName;
    QList<InterfaceAddress> addresses;

    friend bool operator==(const NetworkInterfaceEntry&, const NetworkInterfaceEntry&) = default;
};

// The system's network interfaces in the system's order.
class InterfaceLister {
public:
    virtual ~InterfaceLister() = default;
    // Without loopback and link-local addresses; interfaces left without an address are dropped.
    virtual QList<NetworkInterfaceEntry> list() const = 0;
};

class QtInterfaceLister final : public InterfaceLister {
public:
    QList<NetworkInterfaceEntry> list() const override;
};

struct RawInterfaceAddress {
    QString text;
    bool isIpv4 = false;
    bool isLoopback = false;
    bool isLinkLocal = false;
};

struct RawInterface {
    QString name;
    QString systemName;
    QList<RawInterfaceAddress> addresses;
};

QList<NetworkInterfaceEntry> filterInterfaces(const QList<RawInterface>& raw);

} // namespace quelmar
