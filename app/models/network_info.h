#pragma once

#include "models/vpn_info.h"

#include <QMetaType>

namespace quelmar {

// Where the phone can reach this computer at the moment.
struct NetworkInfo {
    std::optional<QString> ipAddress;
    std::optional<QString> macAddress;
    VpnInfo vpnInfo;

    friend bool operator==(const NetworkInfo&, const NetworkInfo&) = default;
};

} // namespace quelmar

Q_DECLARE_METATYPE(quelmar::NetworkInfo)
