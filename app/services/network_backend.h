#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class InterfaceLister;
class ProcessRunner;

// How this system tells the address that carries internet traffic and the MAC of an address.
class NetworkBackend {
public:
    virtual ~NetworkBackend() = default;

    // The IPv4 address of the connected adapter with the best default route; logs what it finds.
    virtual QCoro::Task<std::optional<QString>> activeInternetIp() = 0;
    // "AA:BB:CC:DD:EE:FF" of the physical adapter holding `ip`; nothing without a log line otherwise.
    virtual QCoro::Task<std::optional<QString>> macAddress(const QString& ip) = 0;
};

// Asks PowerShell, as the Windows program always did.
std::unique_ptr<NetworkBackend> makeWindowsNetworkBackend(bedrock::LoggerService& logger,
                                                          ProcessRunner& runner);
QString windowsActiveRouteScript();
QString windowsMacScript(const QString& ip);

// Reads /proc/net/route and /sys/class/net below `root` ("/" on a real system); starts no program.
std::unique_ptr<NetworkBackend> makeLinuxNetworkBackend(bedrock::LoggerService& logger,
                                                        const InterfaceLister& interfaces, QString root);

std::unique_ptr<NetworkBackend> makeNetworkBackendForThisSystem(bedrock::LoggerService& logger,
                                                                ProcessRunner& runner,
                                                                const InterfaceLister& interfaces);

// Trims, upper-cases and turns "-" into ":"; nothing unless six pairs of hex digits remain.
std::optional<QString> normaliseMacAddress(const QString& text);

} // namespace quelmar
