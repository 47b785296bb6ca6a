/*
 * Declares the service that works out which address and MAC a phone should use, from the interface
 * lister, the VPN service and the network backend, along with free tests that sort lowercased
 * interface names into ethernet, wifi and virtual. While monitoring, _timer runs the check every
 * interval. _lastPublished holds the last info emitted, so only a change is published. _checking
 * tells whether a check is in progress. dispose pairs with networkInfoStreamClosed.
 */
#pragma once

#include "models/network_info.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class InterfaceLister;
class NetworkBackend;
class VpnService;

// Each test takes a name the caller has already lowercased.
bool isEthernetInterfaceName(const QString& lowerName);
bool isWifiInterfaceName(const QString& lowerName);
bool isVirtualInterfaceName(const QString& lowerName);

// Works out the address and MAC a phone should use, and while monitoring checks every two seconds,
// publishing each change on networkInfoStream (connect queued).
class NetworkInfoService : public QObject {
    Q_OBJECT
public:
    // All four services are held by reference and must outlive this object; the interval defaults
    // to two seconds.
    NetworkInfoService(bedrock::LoggerService& logger, VpnService& vpn, const InterfaceLister& interfaces,
                       NetworkBackend& backend, std::chrono::milliseconds interval = std::chrono::seconds(2),
                       QObject* parent = nullptr);

    QCoro::Task<> init();
    QCoro::Task<NetworkInfo> getNetworkInfo();
    QCoro::Task<std::optional<QString>> getMacAddress(QString ip);

    void startMonitoring();
    void stopMonitoring();
    void dispose();
    bool isMonitoring() const { return _timer.isActive(); }
    bool isChecking() const { return _checking; }

    // These helpers are public, so they can be driven directly without the timer.
    QCoro::Task<std::optional<std::pair<QString, QString>>> _getLocalIpAndInterface();
    QCoro::Task<std::optional<QString>> _getActiveInternetIp();
    QCoro::Task<> _checkAndEmit();
    static bool _isVirtualIp(const QString& ip);
    static bool _isVpnInterface(const QString& name);

Q_SIGNALS:
    void networkInfoStream(const quelmar::NetworkInfo& info);
    void networkInfoStreamClosed();

private:
    bedrock::LoggerService& _logger;
    VpnService& _vpn;
    const InterfaceLister& _interfaces;
    NetworkBackend& _backend;
    QTimer _timer;
    // Empty until the first publication, so the first check always counts as a change.
    std::optional<NetworkInfo> _lastPublished;
    bool _closed = false;
    bool _checking = false;
};

} // namespace quelmar
