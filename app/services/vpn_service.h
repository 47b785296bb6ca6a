#pragma once

#include "models/vpn_info.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class InterfaceLister;

// Interface-name fragments that mark a VPN adapter, tried in this order.
const QStringList& vpnInterfacePatterns();

// Whether the lower-cased name contains one of the patterns.
bool matchesAnyPattern(const QString& lowerName, const QStringList& patterns);

// Tells whether a VPN is up, first by adapter name, then by the address ranges VPNs use.
class VpnService {
public:
    VpnService(bedrock::LoggerService& logger, const InterfaceLister& interfaces);

    QCoro::Task<> init();
    QCoro::Task<VpnInfo> checkVpnStatus();

    // 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16 by their first two numbers.
    static bool isStandardPrivateIp(const QString& ip);
    static bool _isVpnIpRange(const QString& ip);
    static QString _guessVpnTypeByIp(const QString& ip);

    QCoro::Task<VpnInfo> _checkVpnInterfaces();
    QCoro::Task<VpnInfo> _checkVpnByIpRange();

private:
    bedrock::LoggerService& _logger;
    const InterfaceLister& _interfaces;
};

} // namespace quelmar
