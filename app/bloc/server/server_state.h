/*
 * Holds the server page's state and the events the server holder accepts, gathered into one
 * variant. copyWith builds the next state and changes only the fields a Changes value supplies.
 */
#pragma once

#include "models/log_entry.h"
#include "models/server_port.h"
#include "models/server_status.h"
#include "models/vpn_info.h"

#include <QList>

#include <optional>
#include <variant>

namespace quelmar {

// What the server page shows. Log entries compare by identity, so the same text logged twice
// is two lines.
struct ServerState {
    ServerStatus status = ServerStatus::stopped;
    QList<LogEntry> logs;
    std::optional<QString> ipAddress;
    std::optional<QString> macAddress;
    VpnInfo vpnInfo;
    int port = ServerPort::defaultPort;

    // An empty optional keeps the current value. The clear flags exist because an empty optional
    // cannot mean "set to nothing".
    struct Changes {
        std::optional<ServerStatus> status;
        std::optional<QList<LogEntry>> logs;
        std::optional<QString> ipAddress;
        std::optional<QString> macAddress;
        std::optional<VpnInfo> vpnInfo;
        std::optional<int> port;
        bool clearIpAddress = false;
        bool clearMacAddress = false;
    };

    ServerState copyWith(const Changes& changes) const {
        ServerState next = *this;
        next.status = changes.status.value_or(status);
        next.logs = changes.logs.value_or(logs);
        // Clearing wins over a supplied value: clearIpAddress together with a set ipAddress still
        // gives nullopt.
        next.ipAddress =
            changes.clearIpAddress ? std::nullopt : (changes.ipAddress ? changes.ipAddress : ipAddress);
        next.macAddress =
            changes.clearMacAddress ? std::nullopt : (changes.macAddress ? changes.macAddress : macAddress);
        next.vpnInfo = changes.vpnInfo.value_or(vpnInfo);
        next.port = changes.port.value_or(port);
        return next;
    }

    // Member-wise equality, so two snapshots with the same fields compare equal.
    friend bool operator==(const ServerState&, const ServerState&) = default;
};

struct OnStartServer {};
struct OnStopServer {};
struct OnSetPort {
    int port;
};
struct OnServerStatusChanged {
    ServerStatus status;
};
struct OnLogReceived {
    LogEntry entry;
};
struct OnClearLogs {};
// Both addresses are optional, so a missing one reaches copyWith as a clear.
struct OnNetworkInfoChanged {
    std::optional<QString> ipAddress;
    std::optional<QString> macAddress;
    VpnInfo vpnInfo;
};

using ServerEvent = std::variant<OnStartServer, OnStopServer, OnSetPort, OnServerStatusChanged, OnLogReceived,
                                 OnClearLogs, OnNetworkInfoChanged>;

} // namespace quelmar
