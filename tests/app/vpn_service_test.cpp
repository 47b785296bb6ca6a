#include "fakes.h"
#include "run_task.h"

#include "services/vpn_service.h"

#include <gtest/gtest.h>

using namespace quelmar;
using namespace testsupport;

namespace {

class VpnServiceTest : public ::testing::Test {
protected:
    VpnInfo check() { return runTask(vpn.checkVpnStatus()); }

    bedrock::LoggerService logger;
    LogCapture log{logger};
    FakeInterfaceLister interfaces;
    VpnService vpn{logger, interfaces};
};

TEST_F(VpnServiceTest, WireGuardFoundByName) {
    interfaces.interfaces = {ipv4Interface("Ethernet", {"192.168.1.20"}), ipv4Interface("wg0", {"10.7.0.2"})};
    EXPECT_EQ(check(), (VpnInfo{true, "wg0", "VPN", "10.7.0.2"}));
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("🔒 VPN detected via interface: wg0")});
}

TEST_F(VpnServiceTest, VpnNameWithOnlyIpv6IsPassedOver) {
    NetworkInterfaceEntry tunnel{"tun0", "tun0", {{"fd00::2", false, false}}};
    interfaces.interfaces = {tunnel, ipv4Interface("Ethernet", {"192.168.1.20"})};
    EXPECT_EQ(check(), VpnInfo::notConnected());

    interfaces.interfaces.append(ipv4Interface("Ethernet 2", {"100.70.0.5"}));
    EXPECT_EQ(check(), (VpnInfo{true, "Ethernet 2", "VPN", "100.70.0.5"}));
    EXPECT_EQ(log.messages().last(), QStringLiteral("🔒 VPN detected via IP range: 100.70.0.5"));
}

TEST_F(VpnServiceTest, RangeCheckFindsVpnAddressesOnOrdinaryAdapters) {
    for (const char* address : {"25.1.2.3", "100.70.0.5", "198.51.100.7", "203.0.113.9", "100.1.2.3"}) {
        interfaces.interfaces = {ipv4Interface("Ethernet", {"192.168.1.20", address})};
        EXPECT_EQ(check(), (VpnInfo{true, "Ethernet", "VPN", address})) << address;
    }
}

TEST_F(VpnServiceTest, RangeCheckSkipsNamesContainingLo) {
    interfaces.interfaces = {ipv4Interface("Local Area Connection", {"25.1.2.3"}),
                             ipv4Interface("Loopback", {"100.1.1.1"})};
    EXPECT_EQ(check(), VpnInfo::notConnected());
}

TEST_F(VpnServiceTest, NoInterfacesNoVpnNoLine) {
    EXPECT_EQ(check(), VpnInfo::notConnected());
    EXPECT_TRUE(log.records.empty());
}

TEST(VpnAddressTests, VpnRangesAndPrivateRanges) {
    const struct {
        const char* ip;
        bool vpn;
        bool privateRange;
    } cases[] = {
        {"100.1.2.3", true, false},      {"25.0.0.1", true, false},
        {"198.51.100.7", true, false},   {"203.0.113.9", true, false},
        {"10.0.0.5", false, true},       {"172.20.1.1", false, true},
        {"192.168.1.20", false, true},   {"172.15.0.1", false, false},
        {"172.32.0.1", false, false},    {"172.16.0.1", false, true},
        {"172.31.255.255", false, true}, {"192.168.x.y", false, true},
        {"192.168.1", false, false},     {"10.0.0.1.5", false, false},
        {"8.8.8.8", false, false},       {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VpnService::_isVpnIpRange(c.ip), c.vpn) << c.ip;
        EXPECT_EQ(VpnService::isStandardPrivateIp(c.ip), c.privateRange) << c.ip;
    }
}

TEST(VpnAddressTests, ShortPatternsMatchWidely) {
    EXPECT_EQ(vpnInterfacePatterns().size(), 44);
    for (const char* name : {"tap-windows", "wgsomething", "ztabc", "tunnel", "utun3", "nordlynx"}) {
        EXPECT_TRUE(matchesAnyPattern(QString::fromLatin1(name), vpnInterfacePatterns())) << name;
    }
    EXPECT_FALSE(matchesAnyPattern("ethernet", vpnInterfacePatterns()));
}

} // namespace
