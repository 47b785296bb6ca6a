/*
 * Decides whether a VPN is active from the host's network interfaces, in two passes, each over a
 * fresh listing. The first pass takes an interface whose lower-cased name contains a known
 * fragment and that has a non-loopback IPv4 address. Only when that finds nothing does the second
 * pass look for such an address whose first number falls in one of four values. Each pass logs and
 * swallows exceptions from the listing and reports not connected, so a failing first pass still
 * lets the second run.
 */
#include "services/vpn_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"
#include "platform/interface_lister.h"

namespace quelmar {

namespace {
const QString tag = QStringLiteral("VpnService");

// The first two of exactly four dot-separated numbers; a part that is not a number reads as 0.
std::optional<std::pair<int, int>> leadingOctets(const QString& ip) {
    // Anything but four parts, such as an IPv6 text or "10.0.0", yields nothing, so callers answer
    // false.
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    // Only the first two parts are used, and toInt gives 0 for a non-number, so "abc.5.1.1" reads
    // as (0, 5).
    return std::pair{parts[0].toInt(), parts[1].toInt()};
}

const InterfaceAddress* firstUsableIpv4(const NetworkInterfaceEntry& entry) {
    for (const InterfaceAddress& address : entry.addresses) {
        if (address.isIpv4 && !address.isLoopback) {
            return &address;
        }
    }
    return nullptr;
}
} // namespace

const QStringList& vpnInterfacePatterns() {
    // Matches are substrings of the lower-cased name, so a short fragment like wg or zt also hits
    // any longer name containing those letters. Entries must stay lower case to ever match.
    static const QStringList patterns = {
        QStringLiteral("tun"),       QStringLiteral("tap"),        QStringLiteral("ppp"),
        QStringLiteral("vpn"),       QStringLiteral("wg"),         QStringLiteral("utun"),
        QStringLiteral("ipsec"),     QStringLiteral("wintun"),     QStringLiteral("wireguard"),
        QStringLiteral("nordlynx"),  QStringLiteral("nordtun"),    QStringLiteral("proton"),
        QStringLiteral("mullvad"),   QStringLiteral("tailscale"),  QStringLiteral("zerotier"),
        QStringLiteral("zt"),        QStringLiteral("hamachi"),    QStringLiteral("ovpn"),
        QStringLiteral("cscotun"),   QStringLiteral("cisco"),      QStringLiteral("anyconnect"),
        QStringLiteral("fortissl"),  QStringLiteral("fortitun"),   QStringLiteral("fgt"),
        QStringLiteral("pulse"),     QStringLiteral("juniper"),    QStringLiteral("jnpr"),
        QStringLiteral("gpd"),       QStringLiteral("pangp"),      QStringLiteral("globalprotect"),
        QStringLiteral("softether"), QStringLiteral("sevpn"),      QStringLiteral("cloudflare"),
        QStringLiteral("warp"),      QStringLiteral("mozwg"),      QStringLiteral("windscribe"),
        QStringLiteral("hideme"),    QStringLiteral("ipvanish"),   QStringLiteral("tunnelbear"),
        QStringLiteral("hotspot"),   QStringLiteral("anchorfree"), QStringLiteral("strongvpn"),
        QStringLiteral("vyprvpn"),   QStringLiteral("goldenfrog"),
    };
    return patterns;
}

bool matchesAnyPattern(const QString& lowerName, const QStringList& patterns) {
    for (const QString& pattern : patterns) {
        // The test is case-sensitive, so it relies on the caller lowering the name. An empty
        // pattern list gives false.
        if (lowerName.contains(pattern)) {
            return true;
        }
    }
    return false;
}

VpnService::VpnService(bedrock::LoggerService& logger, const InterfaceLister& interfaces)
    : _logger(logger)
    , _interfaces(interfaces) {}

QCoro::Task<> VpnService::init() {
    _logger.log(QStringLiteral("✅ VpnService initialized"), tag, bedrock::LogLevel::success);
    co_return;
}

QCoro::Task<VpnInfo> VpnService::checkVpnStatus() {
    // The name pass wins when both passes would match, so the named adapter is reported even if
    // another adapter sits in one of the ranges.
    const VpnInfo byName = co_await _checkVpnInterfaces();
    if (byName.isConnected) {
        co_return byName;
    }
    const VpnInfo byRange = co_await _checkVpnByIpRange();
    if (byRange.isConnected) {
        co_return byRange;
    }
    co_return VpnInfo::notConnected();
}

QCoro::Task<VpnInfo> VpnService::_checkVpnInterfaces() {
    try {
        // Interfaces are tried in the lister's order. A named adapter with no usable IPv4 address
        // is passed over, and the loop moves on.
        for (const NetworkInterfaceEntry& entry : _interfaces.list()) {
            // Any pattern leads to the same address test, so one match is enough.
            if (!matchesAnyPattern(entry.name.toLower(), vpnInterfacePatterns())) {
                continue;
            }
            if (const InterfaceAddress* address = firstUsableIpv4(entry)) {
                _logger.log(QStringLiteral("🔒 VPN detected via interface: ") + entry.name, tag);
                co_return VpnInfo{true, entry.name, _guessVpnTypeByIp(address->text), address->text};
            }
        }
    } catch (...) {
        _logger.log(QStringLiteral("❌ Error checking VPN interfaces: ") +
                        bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::error);
    }
    co_return VpnInfo::notConnected();
}

QCoro::Task<VpnInfo> VpnService::_checkVpnByIpRange() {
    try {
        for (const NetworkInterfaceEntry& entry : _interfaces.list()) {
            const QString lower = entry.name.toLower();
            // Both tests are substrings of the lowered name, so any name containing "lo" anywhere
            // is skipped, for example "local area connection".
            if (lower.contains(QStringLiteral("loopback")) || lower.contains(QStringLiteral("lo"))) {
                continue;
            }
            for (const InterfaceAddress& address : entry.addresses) {
                if (address.isIpv4 && !address.isLoopback && _isVpnIpRange(address.text)) {
                    _logger.log(QStringLiteral("🔒 VPN detected via IP range: ") + address.text, tag);
                    co_return VpnInfo{true, entry.name, _guessVpnTypeByIp(address.text), address.text};
                }
            }
        }
    } catch (...) {
        _logger.log(QStringLiteral("❌ Error checking VPN by IP range: ") +
                        bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::error);
    }
    co_return VpnInfo::notConnected();
}

bool VpnService::_isVpnIpRange(const QString& ip) {
    const auto octets = leadingOctets(ip);
    if (!octets) {
        return false;
    }
    const int first = octets->first;
    return first == 25 || first == 100 || first == 198 || first == 203;
}

QString VpnService::_guessVpnTypeByIp(const QString&) {
    // The address is ignored, so every detection is labelled VPN.
    return QStringLiteral("VPN");
}

bool VpnService::isStandardPrivateIp(const QString& ip) {
    const auto octets = leadingOctets(ip);
    if (!octets) {
        return false;
    }
    const auto [first, second] = *octets;
    return first == 10 || (first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168);
}

} // namespace quelmar
