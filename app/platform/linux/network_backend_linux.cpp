/*
 * Finds the IPv4 address on the Linux interface that carries the preferred default route, and the
 * MAC address of the hardware adapter holding a given IPv4 address. Every file it reads is
 * resolved under a root folder through path. Default routes come from defaultRoutes, are ordered
 * by metric and are checked with isUp before their addresses are looked up in the interface list.
 */
#include "services/network_backend.h"

#include "bedrock/services/logger_service.h"
#include "platform/interface_lister.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace quelmar {

namespace {
const QString tag = QStringLiteral("NetworkInfoService");
// Bit tested in the hexadecimal Flags column of the route table; a route without it is not used.
constexpr unsigned routeUp = 0x1;

// One default route: the interface name from the table's first column and its metric, lower being
// preferred.
struct DefaultRoute {
    QString interface;
    long metric = 0;
};

class LinuxNetworkBackend final : public NetworkBackend {
public:
    // `root` is the folder that proc and sys are looked up in; with "/" the route table is read
    // from /proc/net/route.
    LinuxNetworkBackend(bedrock::LoggerService& logger, const InterfaceLister& interfaces, QString root)
        : _logger(logger)
        , _interfaces(interfaces)
        , _root(std::move(root)) {}

    QCoro::Task<std::optional<QString>> activeInternetIp() override {
        QFile file(path(QStringLiteral("proc/net/route")));
        if (!file.open(QIODevice::ReadOnly)) {
            _logger.log(QStringLiteral("⚠️ Linux route detection failed: ") + file.errorString(), tag,
                        bedrock::LogLevel::warning);
            co_return std::nullopt;
        }
        std::vector<DefaultRoute> routes = defaultRoutes(QString::fromLatin1(file.readAll()));
        // Lowest metric first, and stable_sort keeps table order among equal metrics: eth0 at 100
        // and wlan0 at 600 give eth0 first, and two routes at 100 stay as listed.
        std::stable_sort(routes.begin(), routes.end(),
                         [](const DefaultRoute& a, const DefaultRoute& b) { return a.metric < b.metric; });
        const QList<NetworkInterfaceEntry> interfaces = _interfaces.list();
        for (const DefaultRoute& route : routes) {
            if (!isUp(route.interface)) {
                continue;
            }
            for (const NetworkInterfaceEntry& entry : interfaces) {
                if (entry.systemName != route.interface) {
                    continue;
                }
                for (const InterfaceAddress& address : entry.addresses) {
                    // Link-local 169.254.x.x addresses are passed over; the first other IPv4
                    // address on the best route that is up wins.
                    if (address.isIpv4 && !address.text.startsWith(QStringLiteral("169.254"))) {
                        _logger.log(QStringLiteral("🌐 Internet active on: ") + address.text, tag);
                        co_return address.text;
                    }
                }
            }
        }
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<QString>> macAddress(const QString& ip) override {
        for (const NetworkInterfaceEntry& entry : _interfaces.list()) {
            const bool holdsIp =
                std::any_of(entry.addresses.begin(), entry.addresses.end(),
                            [&](const auto& address) { return address.isIpv4 && address.text == ip; });
            // Names with a slash or a leading dot are skipped, so the path built from the name
            // stays a single entry directly under sys/class/net.
            if (!holdsIp || entry.systemName.contains(QLatin1Char('/')) ||
                entry.systemName.startsWith(QLatin1Char('.'))) {
                continue;
            }
            const QString device = path(QStringLiteral("sys/class/net/") + entry.systemName);
            // Only adapters backed by hardware have a device link; bridges, tunnels and veths do not.
            if (!QFile::exists(device + QStringLiteral("/device")) || !isUp(entry.systemName)) {
                continue;
            }
            QFile address(device + QStringLiteral("/address"));
            if (address.open(QIODevice::ReadOnly)) {
                // If the address file cannot be opened, the next interface holding the address is
                // tried.
                co_return normaliseMacAddress(QString::fromLatin1(address.readAll()));
            }
        }
        co_return std::nullopt;
    }

private:
    QString path(const QString& relative) const { return QDir(_root).filePath(relative); }

    // A missing or unreadable operstate counts as up; only the exact text "down" after trimming
    // counts as down, so "unknown" is up.
    bool isUp(const QString& interface) const {
        QFile state(path(QStringLiteral("sys/class/net/") + interface + QStringLiteral("/operstate")));
        if (!state.open(QIODevice::ReadOnly)) {
            return true;
        }
        return QString::fromLatin1(state.readAll()).trimmed() != QStringLiteral("down");
    }

    // Skips the header line and keeps a line only when it has at least eight fields, Destination
    // (field 1) and Mask (field 7) are both 00000000, Flags and Metric parse, and routeUp is set.
    // Example: Iface eth0, Destination 00000000, Flags 0003, Metric 100, Mask 00000000 gives
    // {eth0, 100}.
    static std::vector<DefaultRoute> defaultRoutes(const QString& table) {
        std::vector<DefaultRoute> routes;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        const QStringList lines = table.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(blanks, Qt::SkipEmptyParts);
            if (fields.size() < 8) {
                continue;
            }
            bool flagsOk = false;
            bool metricOk = false;
            const unsigned flags = fields[3].toUInt(&flagsOk, 16);
            const long metric = fields[6].toLong(&metricOk);
            if (fields[1] == QStringLiteral("00000000") && fields[7] == QStringLiteral("00000000") &&
                flagsOk && metricOk && (flags & routeUp) != 0) {
                routes.push_back({fields[0], metric});
            }
        }
        return routes;
    }

    bedrock::LoggerService& _logger;
    const InterfaceLister& _interfaces;
    QString _root;
};
} // namespace

std::unique_ptr<NetworkBackend> makeLinuxNetworkBackend(bedrock::LoggerService& logger,
                                                        const InterfaceLister& interfaces, QString root) {
    return std::make_unique<LinuxNetworkBackend>(logger, interfaces, std::move(root));
}

} // namespace quelmar
