/*
 * The VPN part of the network info: only the connection flag is always set, and the other fields
 * are optional.
 */
#pragma once

#include <QString>

#include <optional>

namespace quelmar {

struct VpnInfo {
    bool isConnected = false;
    std::optional<QString> interfaceName;
    std::optional<QString> vpnType;
    std::optional<QString> ipAddress;

    // One shared default, built on first use, that callers can return by reference.
    static const VpnInfo& notConnected() {
        static const VpnInfo value;
        return value;
    }

    friend bool operator==(const VpnInfo&, const VpnInfo&) = default;
};

} // namespace quelmar
