/*
 * Tests how NetworkInfoService picks the address a phone should use, when it looks up a MAC, and
 * how it reports and publishes changes. Each check reads interfaces from a fake lister and asks a
 * fake backend for the route address and MACs. It combines these with VpnService's view of the
 * same interfaces. Results are compared with the previous one, so only changes are logged and
 * emitted. Timed monitoring runs at most one check at a time, and dispose stops publishing.
 */
#include "fakes.h"
#include "run_task.h"

#include "services/network_info_service.h"
#include "services/vpn_service.h"

#include <QCoro/QCoroSignal>
#include <QTest>
#include <gtest/gtest.h>

using namespace quelmar;
using namespace testsupport;

namespace {

class NetworkInfoTest : public ::testing::Test {
protected:
    // Runs one full lookup to completion and returns its result.
    NetworkInfo info() { return runTask(service.getNetworkInfo()); }

    bedrock::LoggerService logger;
    LogCapture log{logger};
    FakeInterfaceLister interfaces;
    FakeNetworkBackend backend;
    VpnService vpn{logger, interfaces};
    // The last argument sets the checking period used by monitoring, short enough to keep the
    // timed tests quick; the start log line still reads 2s.
    NetworkInfoService service{logger, vpn, interfaces, backend, std::chrono::milliseconds(50)};
};

// One address-choice scenario: listed interfaces, the backend's route answer, the expected
// address, whether any MAC lookup was made, and the expected success line, where empty means no ✅
// line at all.
struct ChoiceCase {
    const char* name;
    QList<NetworkInterfaceEntry> interfaces;
    std::optional<QString> activeRoute;
    std::optional<QString> ip;
    bool macLookedUp;
    QString line;
};

// gtest calls this to print a parameter; printing only the name keeps failure output readable
// instead of a raw byte dump.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class AddressChoice : public NetworkInfoTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AddressChoice, PicksWhatThePhoneShouldUse) {
    const ChoiceCase& c = GetParam();
    interfaces.interfaces = c.interfaces;
    backend.activeIp = c.activeRoute;
    // MACs exist for just these two addresses, and macLookedUp checks whether a lookup was
    // attempted, not whether it found one.
    backend.macs = {{"192.168.1.20", "AA:BB:CC:DD:EE:FF"}, {"10.0.0.7", "11:22:33:44:55:66"}};
    const NetworkInfo result = info();
    EXPECT_EQ(result.ipAddress, c.ip);
    EXPECT_EQ(!backend.macLookups.isEmpty(), c.macLookedUp);
    if (c.line.isEmpty()) {
        // With no expected line, no line marked ✅ may be logged.
        EXPECT_TRUE(log.messages().filter(QStringLiteral("✅")).isEmpty());
    } else {
        EXPECT_TRUE(log.messages().contains(c.line)) << log.messages().join(" | ").toStdString();
    }
}

// Rules the cases pin down. A route address is used when a listed non-VPN interface owns it, even
// a public or unclassified one. Otherwise the fallback prefers Ethernet-class names, wlan
// included, over Wi-Fi regardless of order, and takes the first of equals. It skips virtual
// adapters, virtual host addresses and public addresses. MACs are looked up for Ethernet and route
// choices, never for Wi-Fi.
const std::vector<ChoiceCase> choiceCases = {
    {"active_route_wins",
     {ipv4Interface("Ethernet", {"192.168.1.20"}), ipv4Interface("Office", {"203.0.113.5"})},
     "203.0.113.5",
     "203.0.113.5",
     true,
     QStringLiteral("✅ Active internet: Office -> 203.0.113.5")},
    {"active_route_on_vpn_ignored",
     {ipv4Interface("wg0", {"10.7.0.2"}), ipv4Interface("Wi-Fi", {"192.168.1.30"})},
     "10.7.0.2",
     "192.168.1.30",
     false,
     QStringLiteral("✅ Fallback (WiFi): Wi-Fi -> 192.168.1.30")},
    {"route_address_not_listed",
     {ipv4Interface("Ethernet", {"192.168.1.20"})},
     "10.9.9.9",
     "192.168.1.20",
     true,
     QStringLiteral("✅ Fallback (Ethernet): Ethernet -> 192.168.1.20")},
    {"ethernet_beats_wifi_listed_first",
     {ipv4Interface("Wi-Fi", {"192.168.1.30"}), ipv4Interface("Ethernet", {"192.168.1.20"})},
     std::nullopt,
     "192.168.1.20",
     true,
     QStringLiteral("✅ Fallback (Ethernet): Ethernet -> 192.168.1.20")},
    {"public_address_never_by_fallback",
     {ipv4Interface("Ethernet", {"203.0.113.5"})},
     std::nullopt,
     std::nullopt,
     false,
     {}},
    {"virtual_host_address_skipped",
     {ipv4Interface("Ethernet 3", {"192.168.56.1", "192.168.1.1"})},
     std::nullopt,
     "192.168.1.1",
     true,
     QStringLiteral("✅ Fallback (Ethernet): Ethernet 3 -> 192.168.1.1")},
    {"wlan_counts_as_ethernet",
     {ipv4Interface("wlan0", {"10.0.0.7"})},
     std::nullopt,
     "10.0.0.7",
     true,
     QStringLiteral("✅ Fallback (Ethernet): wlan0 -> 10.0.0.7")},
    {"first_of_two_wired",
     {ipv4Interface("eth0", {"10.0.0.7"}), ipv4Interface("eth1", {"192.168.1.20"})},
     std::nullopt,
     "10.0.0.7",
     true,
     QStringLiteral("✅ Fallback (Ethernet): eth0 -> 10.0.0.7")},
    {"virtual_adapter_skipped",
     {ipv4Interface("vEthernet (WSL)", {"172.20.0.1"}), ipv4Interface("Wi-Fi", {"10.0.0.9"})},
     std::nullopt,
     "10.0.0.9",
     false,
     QStringLiteral("✅ Fallback (WiFi): Wi-Fi -> 10.0.0.9")},
    {"unclassified_only_by_route",
     {ipv4Interface("br0", {"192.168.1.20"})},
     std::nullopt,
     std::nullopt,
     false,
     {}},
    {"unclassified_by_route_gets_mac",
     {ipv4Interface("br0", {"192.168.1.20"})},
     "192.168.1.20",
     "192.168.1.20",
     true,
     QStringLiteral("✅ Active internet: br0 -> 192.168.1.20")},
    {"nothing_usable", {}, std::nullopt, std::nullopt, false, {}},
};

// The generator names each instance after its case, so failures read as
// Interfaces/AddressChoice.<name>.
INSTANTIATE_TEST_SUITE_P(Interfaces, AddressChoice, ::testing::ValuesIn(choiceCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(NetworkInfoTest, WifiHasNoMacAndEthernetHasOne) {
    backend.macs = {{"192.168.1.20", "AA:BB:CC:DD:EE:FF"}};
    interfaces.interfaces = {ipv4Interface("Wi-Fi", {"192.168.1.20"})};
    // Same address under both names: Wi-Fi gets no MAC although the backend has one, and Ethernet
    // gets it.
    EXPECT_EQ(info(), (NetworkInfo{"192.168.1.20", std::nullopt, VpnInfo::notConnected()}));
    interfaces.interfaces = {ipv4Interface("Ethernet", {"192.168.1.20"})};
    EXPECT_EQ(info(), (NetworkInfo{"192.168.1.20", "AA:BB:CC:DD:EE:FF", VpnInfo::notConnected()}));
}

TEST_F(NetworkInfoTest, VirtualIpRule) {
    const struct {
        const char* ip;
        bool virtualIp;
    } cases[] = {{"192.168.56.1", true}, {"192.168.3.1", true},    {"192.168.1.1", false},
                 {"192.168.2.1", false}, {"192.168.56.10", false}, {"10.0.56.1", false},
                 {"192.168.56", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkInfoService::_isVirtualIp(c.ip), c.virtualIp) << c.ip;
    }
}

TEST_F(NetworkInfoTest, ChangeLinesOfTheFirstAndLaterChecks) {
    // The first check has nothing to compare with. With no interfaces only the VPN line is logged,
    // so an absent IP and MAC do not count as changes.
    runTask(service._checkAndEmit());
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("🔓 VPN disconnected")});

    log.records.clear();
    backend.macs = {{"192.168.1.20", "AA:BB:CC:DD:EE:FF"}};
    interfaces.interfaces = {ipv4Interface("Ethernet", {"192.168.1.20"}), ipv4Interface("wg0", {"10.7.0.2"})};
    runTask(service._checkAndEmit());
    // The regex keeps just the change lines, because a check also logs its choice lines; wg0
    // counts as the VPN here and is not chosen as the address.
    EXPECT_EQ(log.messages().filter(QRegularExpression("^(🌐|🔗|🔒 VPN c|🔓)")),
              (QStringList{QStringLiteral("🌐 IP changed: 192.168.1.20"),
                           QStringLiteral("🔗 MAC changed: AA:BB:CC:DD:EE:FF"),
                           QStringLiteral("🔒 VPN connected: VPN (10.7.0.2)")}));

    log.records.clear();
    // An identical result logs no change lines.
    runTask(service._checkAndEmit());
    EXPECT_TRUE(log.messages().filter(QRegularExpression("^(🌐|🔗|🔒 VPN c|🔓)")).isEmpty());

    interfaces.interfaces = {};
    // Losing every interface reports all three as changed, in IP, MAC, VPN order.
    runTask(service._checkAndEmit());
    EXPECT_EQ(log.messages().filter(QRegularExpression("^(🌐|🔗|🔒 VPN c|🔓)")),
              (QStringList{QStringLiteral("🌐 Network disconnected"), QStringLiteral("🔗 MAC not available"),
                           QStringLiteral("🔓 VPN disconnected")}));
}

TEST_F(NetworkInfoTest, PublishesOnlyChangesAndNothingAfterDispose) {
    QList<NetworkInfo> published;
    QObject::connect(&service, &NetworkInfoService::networkInfoStream,
                     [&](const NetworkInfo& value) { published << value; });
    // The first result is a change and is published, and the identical repeat is not.
    runTask(service._checkAndEmit());
    runTask(service._checkAndEmit());
    EXPECT_EQ(published.size(), 1);
    interfaces.interfaces = {ipv4Interface("Wi-Fi", {"192.168.1.30"})};
    // After dispose, even a changed result is not published.
    service.dispose();
    runTask(service._checkAndEmit());
    EXPECT_EQ(published.size(), 1);
}

TEST_F(NetworkInfoTest, MonitoringKeepsOneTimerAndChecksPeriodically) {
    QList<NetworkInfo> published;
    QObject::connect(&service, &NetworkInfoService::networkInfoStream,
                     [&](const NetworkInfo& value) { published << value; });
    // Starting twice leaves monitoring on and logs the start line each time; stopping twice below
    // logs the stop line twice in the same way.
    service.startMonitoring();
    service.startMonitoring();
    EXPECT_TRUE(service.isMonitoring());
    EXPECT_EQ(log.messages().count(QStringLiteral("🔍 Network monitoring started (interval: 2s)")), 2);
    // No immediate check: the first comes one period later.
    EXPECT_TRUE(published.isEmpty());
    // The first check comes one period after start and publishes because there is no previous
    // result.
    EXPECT_TRUE(QTest::qWaitFor([&] { return published.size() == 1; }, 2000));
    interfaces.interfaces = {ipv4Interface("Wi-Fi", {"192.168.1.30"})};
    EXPECT_TRUE(QTest::qWaitFor([&] { return published.size() == 2; }, 2000));
    // A pause with no interface change must bring no further publication.
    QTest::qWait(200);
    EXPECT_EQ(published.size(), 2);

    service.stopMonitoring();
    service.stopMonitoring();
    EXPECT_FALSE(service.isMonitoring());
    EXPECT_EQ(log.messages().count(QStringLiteral("⏹️ Network monitoring stopped")), 2);
}

// A route lookup that answers only when the test lets it, like a PowerShell that takes seconds.
class GatedBackend final : public QObject, public NetworkBackend {
    Q_OBJECT
public:
    // Counts every call. While not open, it suspends until opened is emitted; qCoro resumes the
    // coroutine on that signal.
    QCoro::Task<std::optional<QString>> activeInternetIp() override {
        ++lookups;
        if (!open) {
            co_await qCoro(this, &GatedBackend::opened);
        }
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> macAddress(const QString&) override { co_return std::nullopt; }

    // open is set before emitting, so lookups that begin after release return at once.
    void release() {
        open = true;
        Q_EMIT opened();
    }

    int lookups = 0;
    bool open = false;

Q_SIGNALS:
    void opened();
};

TEST(NetworkMonitoring, ATickDuringASlowCheckSkips) {
    bedrock::LoggerService logger;
    FakeInterfaceLister interfaces;
    GatedBackend backend;
    VpnService vpn{logger, interfaces};
    // With a 20 ms period, about ten ticks fall inside the 200 ms wait below.
    NetworkInfoService service{logger, vpn, interfaces, backend, std::chrono::milliseconds(20)};
    service.startMonitoring();
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.lookups == 1; }, 2000));
    // Many periods pass while the first check hangs: none starts another.
    QTest::qWait(200);
    EXPECT_EQ(backend.lookups, 1);
    // The hung lookup keeps the check in progress, and that is why the ticks were skipped.
    EXPECT_TRUE(service.isChecking());
    backend.release();
    // Once released, the check finishes and a later tick starts the second lookup.
    EXPECT_TRUE(QTest::qWaitFor([&] { return backend.lookups >= 2; }, 2000));
    service.stopMonitoring();
}

TEST(NetworkInterfaceFilter, DropsLoopbackLinkLocalAndEmptyInterfaces) {
    const QList<RawInterface> raw = {
        {"lo", "lo", {{"127.0.0.1", true, true, false}, {"::1", false, true, false}}},
        {"Ethernet",
         "enp3s0",
         {{"169.254.3.4", true, false, true},
          {"192.168.1.20", true, false, false},
          {"fe80::1", false, false, true}}},
        {"Wi-Fi", "wlp2s0", {{"fe80::2", false, false, true}}},
    };
    EXPECT_EQ(filterInterfaces(raw),
              (QList<NetworkInterfaceEntry>{{"Ethernet", "enp3s0", {{"192.168.1.20", true, false}}}}));
}

} // namespace

#include "network_info_service_test.moc"
