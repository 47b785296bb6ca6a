/*
 * Works out the computer's local address, its MAC and the VPN state, and publishes them as
 * NetworkInfo. getNetworkInfo gets the address and interface first, then asks VpnService, then
 * fetches a MAC only for suitable interface names. A timer drives _checkAndEmit, which emits
 * networkInfoStream only when the result differs from the last one published. It also logs which
 * of the three parts changed. _checking and _closed are shared between the timer, the check and
 * dispose.
 */
#include "services/network_info_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"
#include "platform/interface_lister.h"
#include "services/network_backend.h"
#include "services/vpn_service.h"

#include <QHash>

namespace quelmar {

namespace {
const QString tag = QStringLiteral("NetworkInfoService");

// Compared through matchesAnyPattern against names that callers have already lower-cased.
const QStringList ethernetPatterns = {
    QStringLiteral("ethernet"), QStringLiteral("eth"), QStringLiteral("enp"), QStringLiteral("ens"),
    QStringLiteral("eno"),      QStringLiteral("enx"), QStringLiteral("lan")};
const QStringList wifiPatterns = {QStringLiteral("wifi"), QStringLiteral("wi-fi"), QStringLiteral("wireless"),
                                  QStringLiteral("wlan"), QStringLiteral("wlp")};
const QStringList virtualPatterns = {
    QStringLiteral("vmware"),     QStringLiteral("vmnet"),   QStringLiteral("vbox"),
    QStringLiteral("virtualbox"), QStringLiteral("hyper-v"), QStringLiteral("vethernet"),
    QStringLiteral("docker"),     QStringLiteral("wsl"),     QStringLiteral("loopback"),
    QStringLiteral("bluetooth"),  QStringLiteral("tunnel"),  QStringLiteral("isatap"),
    QStringLiteral("teredo"),     QStringLiteral("6to4")};

bool isLinkLocalText(const QString& ip) {
    const QStringList parts = ip.split(QLatin1Char('.'));
    return parts.size() == 4 && parts[0] == QStringLiteral("169") && parts[1] == QStringLiteral("254");
}
} // namespace

// Expects a lower-cased name; the pattern lists are all lower case.
bool isEthernetInterfaceName(const QString& lowerName) {
    return matchesAnyPattern(lowerName, ethernetPatterns);
}
bool isWifiInterfaceName(const QString& lowerName) {
    return matchesAnyPattern(lowerName, wifiPatterns);
}
bool isVirtualInterfaceName(const QString& lowerName) {
    return matchesAnyPattern(lowerName, virtualPatterns);
}

NetworkInfoService::NetworkInfoService(bedrock::LoggerService& logger, VpnService& vpn,
                                       const InterfaceLister& interfaces, NetworkBackend& backend,
                                       std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , _logger(logger)
    , _vpn(vpn)
    , _interfaces(interfaces)
    , _backend(backend) {
    _timer.setInterval(interval);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // A slow system (PowerShell takes seconds) must not pile checks up: a tick during one skips.
        if (!_checking) {
            bedrock::spawn(_checkAndEmit());
        }
    });
}

QCoro::Task<> NetworkInfoService::init() {
    _logger.log(QStringLiteral("✅ NetworkInfoService initialized"), tag, bedrock::LogLevel::success);
    co_return;
}

// The address lookup is awaited before the VPN check, and the MAC is fetched last because it needs
// the chosen address.
QCoro::Task<NetworkInfo> NetworkInfoService::getNetworkInfo() {
    const auto local = co_await _getLocalIpAndInterface();
    const VpnInfo vpn = co_await _vpn.checkVpnStatus();
    std::optional<QString> mac;
    if (local) {
        // Wired and unclassified adapters have a MAC worth showing; Wi-Fi, VPN and virtual ones do not.
        const QString name = local->second.toLower();
        // Example: "eth0" gets a MAC, "wlan0" does not, and a name matching no list gets one.
        if (isEthernetInterfaceName(name) ||
            !(isWifiInterfaceName(name) || _isVpnInterface(name) || isVirtualInterfaceName(name))) {
            mac = co_await getMacAddress(local->first);
        }
    }
    co_return NetworkInfo{local ? std::optional(local->first) : std::nullopt, mac, vpn};
}

QCoro::Task<std::optional<QString>> NetworkInfoService::getMacAddress(QString ip) {
    try {
        // A thrown error becomes an empty result with an error log; an empty result from the
        // backend itself passes through without a log here.
        co_return co_await _backend.macAddress(ip);
    } catch (...) {
        _logger.log(QStringLiteral("❌ Error getting MAC: ") +
                        bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::error);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> NetworkInfoService::_getActiveInternetIp() {
    try {
        co_return co_await _backend.activeInternetIp();
    } catch (...) {
        _logger.log(QStringLiteral("⚠️ Error detecting active IP: ") +
                        bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::warning);
    }
    co_return std::nullopt;
}

// Maps every non-loopback IPv4 address to the name of its interface. The backend's active address
// is used when a listed, non-VPN interface owns it. Otherwise the first suitable private address
// on an Ethernet-named interface is chosen, then one on a Wi-Fi-named interface.
QCoro::Task<std::optional<std::pair<QString, QString>>> NetworkInfoService::_getLocalIpAndInterface() {
    try {
        const QList<NetworkInterfaceEntry> interfaces = _interfaces.list();
        QHash<QString, QString> owners;
        for (const NetworkInterfaceEntry& entry : interfaces) {
            for (const InterfaceAddress& address : entry.addresses) {
                if (address.isIpv4 && !address.isLoopback) {
                    // insert overwrites, so an address listed on two interfaces is owned by the
                    // later one.
                    owners.insert(address.text, entry.name);
                }
            }
        }

        const std::optional<QString> active = co_await _getActiveInternetIp();
        // An active address that no listed interface holds, or that sits on a VPN interface, falls
        // through to the name-based choice.
        if (active && owners.contains(*active) && !_isVpnInterface(owners.value(*active))) {
            const QString name = owners.value(*active);
            _logger.log(QStringLiteral("✅ Active internet: ") + name + QStringLiteral(" -> ") + *active, tag);
            co_return std::pair{*active, name};
        }

        std::optional<std::pair<QString, QString>> ethernet;
        std::optional<std::pair<QString, QString>> wifi;
        for (const NetworkInterfaceEntry& entry : interfaces) {
            const QString lower = entry.name.toLower();
            if (_isVpnInterface(lower) || isVirtualInterfaceName(lower)) {
                continue;
            }
            for (const InterfaceAddress& address : entry.addresses) {
                // Only standard private IPv4 addresses qualify; link-local ones and those
                // _isVirtualIp flags are skipped.
                if (!address.isIpv4 || address.isLoopback || isLinkLocalText(address.text) ||
                    _isVirtualIp(address.text) || !VpnService::isStandardPrivateIp(address.text)) {
                    continue;
                }
                // The Ethernet test comes first, so a name matching both lists counts as Ethernet;
                // only the first address of each kind is kept.
                if (isEthernetInterfaceName(lower) && !ethernet) {
                    ethernet = std::pair{address.text, entry.name};
                } else if (isWifiInterfaceName(lower) && !wifi) {
                    wifi = std::pair{address.text, entry.name};
                }
            }
        }
        // Ethernet wins over Wi-Fi whatever order the interfaces were listed in.
        if (ethernet) {
            _logger.log(QStringLiteral("✅ Fallback (Ethernet): ") + ethernet->second +
                            QStringLiteral(" -> ") + ethernet->first,
                        tag);
            co_return ethernet;
        }
        if (wifi) {
            _logger.log(QStringLiteral("✅ Fallback (WiFi): ") + wifi->second + QStringLiteral(" -> ") +
                            wifi->first,
                        tag);
            co_return wifi;
        }
    } catch (...) {
        _logger.log(QStringLiteral("❌ Error getting IP: ") + bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::error);
    }
    // Reached when nothing qualified or an error was thrown; both give an empty result.
    co_return std::nullopt;
}

bool NetworkInfoService::_isVirtualIp(const QString& ip) {
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    return parts[0].toInt() == 192 && parts[1].toInt() == 168 && parts[2].toInt() > 2 &&
           parts[3].toInt() == 1;
}

// Lower-cases the name itself, so callers may pass either case.
bool NetworkInfoService::_isVpnInterface(const QString& name) {
    return matchesAnyPattern(name.toLower(), vpnInterfacePatterns());
}

void NetworkInfoService::startMonitoring() {
    _timer.start();
    _logger.log(QStringLiteral("🔍 Network monitoring started (interval: 2s)"), tag);
}

void NetworkInfoService::stopMonitoring() {
    _timer.stop();
    _logger.log(QStringLiteral("⏹️ Network monitoring stopped"), tag);
}

void NetworkInfoService::dispose() {
    stopMonitoring();
    // Set before the signal, so a check still awaiting its result finds _closed and publishes
    // nothing afterwards.
    _closed = true;
    Q_EMIT networkInfoStreamClosed();
}

QCoro::Task<> NetworkInfoService::_checkAndEmit() {
    // Stays true across the awaits so that timer ticks arriving meanwhile skip instead of starting
    // a second check.
    _checking = true;
    const NetworkInfo info = co_await getNetworkInfo();
    _checking = false;
    // The first result is always published because _lastPublished starts empty; identical results
    // are dropped.
    if (_closed || info == _lastPublished) {
        co_return;
    }
    const std::optional<NetworkInfo> previous = std::exchange(_lastPublished, info);
    Q_EMIT networkInfoStream(info);

    // With no previous result, an empty address equals the empty previousIp, so a first check
    // without a network logs nothing about the address.
    const std::optional<QString> previousIp = previous ? previous->ipAddress : std::nullopt;
    if (previousIp != info.ipAddress) {
        if (!info.ipAddress) {
            _logger.log(QStringLiteral("🌐 Network disconnected"), tag, bedrock::LogLevel::warning);
        } else {
            _logger.log(QStringLiteral("🌐 IP changed: ") + *info.ipAddress, tag);
        }
    }
    const std::optional<QString> previousMac = previous ? previous->macAddress : std::nullopt;
    if (previousMac != info.macAddress) {
        if (!info.macAddress) {
            _logger.log(QStringLiteral("🔗 MAC not available"), tag, bedrock::LogLevel::warning);
        } else {
            _logger.log(QStringLiteral("🔗 MAC changed: ") + *info.macAddress, tag);
        }
    }
    // The previous VPN state is empty before the first publish, so the first result always logs
    // connected or disconnected.
    const std::optional<bool> previousVpn =
        previous ? std::optional(previous->vpnInfo.isConnected) : std::nullopt;
    if (previousVpn != info.vpnInfo.isConnected) {
        if (info.vpnInfo.isConnected) {
            // A missing VPN type or address is printed as empty text, for example "🔒 VPN
            // connected:  ()".
            _logger.log(QStringLiteral("🔒 VPN connected: ") + info.vpnInfo.vpnType.value_or(QString()) +
                            QStringLiteral(" (") + info.vpnInfo.ipAddress.value_or(QString()) +
                            QLatin1Char(')'),
                        tag);
        } else {
            _logger.log(QStringLiteral("🔓 VPN disconnected"), tag);
        }
    }
}

} // namespace quelmar
