/*
 * Tests the platform backends that find the address carrying internet traffic and the MAC address
 * behind a given address. The Windows backend runs generated PowerShell scripts through a fake
 * process runner, which returns queued results and records each program it starts. The script
 * output is trimmed, filtered and normalised. The Linux backend reads route and interface files
 * under a temporary directory passed as the system root, together with a fake interface lister.
 * normaliseMacAddress turns six hex pairs into upper-case, colon-separated text.
 */
#include "fakes.h"
#include "run_task.h"

#include "services/network_backend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quelmar;
using namespace testsupport;

namespace {

// Pinned byte for byte, so any change in the generator's whitespace or quoting fails the test. The
// script walks default routes by ascending metric and prints the first IPv4 address of an up,
// connected adapter that is not in 169.254.
const char* const expectedRouteScript =
    "$routes = Get-NetRoute -DestinationPrefix '0.0.0.0/0' -ErrorAction SilentlyContinue | Sort-Object "
    "RouteMetric\n"
    "foreach ($route in $routes) {\n"
    "    $adapter = Get-NetAdapter -InterfaceIndex $route.InterfaceIndex -ErrorAction SilentlyContinue\n"
    "    if ($adapter -and $adapter.Status -eq 'Up' -and $adapter.MediaConnectionState -eq 'Connected') {\n"
    "        $ip = (Get-NetIPAddress -InterfaceIndex $route.InterfaceIndex -AddressFamily IPv4 -ErrorAction "
    "SilentlyContinue).IPAddress | Select-Object -First 1\n"
    "        if ($ip -and $ip -notmatch '^169\\.254') {\n"
    "            Write-Output $ip\n"
    "            break\n"
    "        }\n"
    "    }\n"
    "}\n";

// The queried address is embedded in single quotes. The script prints the MAC of the first
// physical, non-virtual, up adapter that owns that address.
const char* const expectedMacScript =
    "$adapters = Get-NetAdapter -Physical -ErrorAction SilentlyContinue | Where-Object { $_.Status -eq 'Up' "
    "-and "
    "$_.Virtual -eq $false }\n"
    "foreach ($adapter in $adapters) {\n"
    "    $ips = (Get-NetIPAddress -InterfaceIndex $adapter.InterfaceIndex -AddressFamily IPv4 -ErrorAction "
    "SilentlyContinue).IPAddress\n"
    "    foreach ($ip in $ips) {\n"
    "        if ($ip -eq '192.168.1.20') {\n"
    "            Write-Output $adapter.MacAddress\n"
    "            return\n"
    "        }\n"
    "    }\n"
    "}\n";

TEST(WindowsNetworkBackend, ScriptsByteForByte) {
    EXPECT_EQ(windowsActiveRouteScript().toUtf8(), QByteArray(expectedRouteScript));
    EXPECT_EQ(windowsMacScript("192.168.1.20").toUtf8(), QByteArray(expectedMacScript));
    // In the C source "\\." is a single backslash, so PowerShell receives the regex escape "\."
    // intact. A count of exactly one shows no extra escaping crept into the script.
    EXPECT_EQ(QByteArray(expectedRouteScript).count("\\"), 1);
}

TEST(WindowsNetworkBackend, RouteQueryOutcomes) {
    // Only a started process with exit code 0 and a trimmed, non-link-local line yields an
    // address. Link-local, blank and non-zero-exit results give nothing and log nothing. Only a
    // failure to start logs a warning carrying the runner's error text.
    const struct {
        const char* name;
        ProcessResult result;
        std::optional<QString> ip;
        QString line;
    } cases[] = {
        {"address",
         {true, 0, "  192.168.1.20\r\n", {}},
         "192.168.1.20",
         QStringLiteral("🌐 Internet active on: 192.168.1.20")},
        {"link_local", {true, 0, "169.254.1.2\n", {}}, std::nullopt, {}},
        {"empty", {true, 0, "\r\n", {}}, std::nullopt, {}},
        {"exit_code", {true, 1, "192.168.1.20", {}}, std::nullopt, {}},
        {"not_started",
         {false, -1, {}, "no such program"},
         std::nullopt,
         QStringLiteral("⚠️ Windows route detection failed: no such program")},
    };
    for (const auto& c : cases) {
        bedrock::LoggerService logger;
        LogCapture log(logger);
        FakeProcessRunner runner;
        // A fresh runner holds one queued result per case, so each case sees exactly one run.
        runner.results = {c.result};
        auto backend = makeWindowsNetworkBackend(logger, runner);
        EXPECT_EQ(runTask(backend->activeInternetIp()), c.ip) << c.name;
        EXPECT_EQ(log.messages(), c.line.isEmpty() ? QStringList{} : QStringList{c.line}) << c.name;
        ASSERT_EQ(runner.ran.size(), 1u);
        // The script travels as one -Command argument after -NoProfile.
        EXPECT_EQ(runner.ran[0],
                  (StartedProgram{"powershell", {"-NoProfile", "-Command", windowsActiveRouteScript()}}));
    }
}

TEST(WindowsNetworkBackend, MacQueryNormalises) {
    bedrock::LoggerService logger;
    LogCapture log(logger);
    FakeProcessRunner runner;
    // Five lookups against four queued results. Lower-case dashed output becomes upper-case with
    // colons. Empty output, five pairs and a non-zero exit with a valid MAC are all rejected. The
    // fifth call, with the queue used up, must also give nullopt.
    runner.results = {{true, 0, "0a-1b-2c-3d-4e-5f\n", {}},
                      {true, 0, "", {}},
                      {true, 0, "0A-1B-2C-3D-4E", {}},
                      {true, 2, "0A-1B-2C-3D-4E-5F", {}}};
    auto backend = makeWindowsNetworkBackend(logger, runner);
    EXPECT_EQ(runTask(backend->macAddress("192.168.1.20")), "0A:1B:2C:3D:4E:5F");
    EXPECT_EQ(runTask(backend->macAddress("192.168.1.20")), std::nullopt);
    EXPECT_EQ(runTask(backend->macAddress("192.168.1.20")), std::nullopt);
    EXPECT_EQ(runTask(backend->macAddress("192.168.1.20")), std::nullopt);
    EXPECT_EQ(runTask(backend->macAddress("192.168.1.20")), std::nullopt);
    EXPECT_EQ(runner.ran[0].arguments[2], windowsMacScript("192.168.1.20"));
    // None of these MAC outcomes is logged, unlike a route lookup that fails to start.
    EXPECT_TRUE(log.records.empty());
}

TEST(MacNormalisation, Table) {
    // Dashes or colons and either case are accepted. Fewer or more than six pairs, or a non-hex
    // digit such as "g", give nullopt.
    const struct {
        const char* text;
        std::optional<QString> mac;
    } cases[] = {{"0a-1b-2c-3d-4e-5f\n", "0A:1B:2C:3D:4E:5F"},
                 {"aa:bb:cc:dd:ee:ff", "AA:BB:CC:DD:EE:FF"},
                 {"", std::nullopt},
                 {"0a-1b-2c-3d-4e", std::nullopt},
                 {"0a-1b-2c-3d-4e-5f-60", std::nullopt},
                 {"0g-1b-2c-3d-4e-5f", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseMacAddress(c.text), c.mac) << c.text;
    }
}

// A system folder tree with /proc/net/route and /sys/class/net as the kernel lays them out.
class LinuxNetworkBackendTest : public ::testing::Test {
protected:
    // Creates parent directories first, so any path under the root can be written in one call. A
    // failed ASSERT returns from this helper only, not from the calling test.
    void write(const QString& relative, const QByteArray& content) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Writes an address file, operstate "up" and a device/uevent entry for the device. veth1 below
    // gets only an address file, and its MAC is refused.
    void physical(const QString& name, const QByteArray& mac) {
        write("sys/class/net/" + name + "/address", mac + "\n");
        write("sys/class/net/" + name + "/operstate", "up\n");
        write("sys/class/net/" + name + "/device/uevent", "");
    }

    QTemporaryDir root;
    bedrock::LoggerService logger;
    LogCapture log{logger};
    FakeInterfaceLister interfaces;
    // Declared last, so root, logger and the lister exist when the backend is built. Passing
    // root.path() makes the backend read proc and sys under the temporary directory.
    std::unique_ptr<NetworkBackend> backend = makeLinuxNetworkBackend(logger, interfaces, root.path());
};

// Header line of the route table, written like the kernel's, before the hex-valued rows.
const QByteArray routeHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST_F(LinuxNetworkBackendTest, LowestMetricDefaultRouteWins) {
    // Three rows have destination 00000000: wlp2s0 at metric 600, enp3s0 at 100, and docker0 at 0
    // with different flags and gateway 00000000. enp3s0's default row must win, and docker0 must
    // not, despite its lower metric. enp3s0's first row has a non-zero destination, so it is not a
    // default route.
    write("proc/net/route", routeHeader + "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                                          "enp3s0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                                          "enp3s0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                          "docker0\t00000000\t00000000\t0002\t0\t0\t0\t00000000\t0\t0\t0\n");
    interfaces.interfaces = {ipv4Interface("wlp2s0", {"192.168.1.30"}),
                             ipv4Interface("enp3s0", {"192.168.2.20"}),
                             ipv4Interface("docker0", {"172.17.0.1"})};
    // The winning interface name is turned into an address through the lister; the route file
    // holds no local address.
    EXPECT_EQ(runTask(backend->activeInternetIp()), "192.168.2.20");
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("🌐 Internet active on: 192.168.2.20")});
}

TEST_F(LinuxNetworkBackendTest, DownInterfacesAndMissingTablesGiveNothing) {
    write("proc/net/route", routeHeader + "enp3s0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
    // Even with a default route present, operstate "down" gives nothing, and this call logs
    // nothing.
    write("sys/class/net/enp3s0/operstate", "down\n");
    interfaces.interfaces = {ipv4Interface("enp3s0", {"192.168.2.20"})};
    EXPECT_EQ(runTask(backend->activeInternetIp()), std::nullopt);

    // Removing the route table makes the read fail, which produces the single logged warning.
    QFile::remove(root.filePath("proc/net/route"));
    EXPECT_EQ(runTask(backend->activeInternetIp()), std::nullopt);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_TRUE(log.records[0].message.startsWith(QStringLiteral("⚠️ Linux route detection failed: ")));
}

TEST_F(LinuxNetworkBackendTest, MacOnlyForPhysicalDevices) {
    physical("enp3s0", "0a:1b:2c:3d:4e:5f");
    write("sys/class/net/veth1/address", "aa:aa:aa:aa:aa:aa\n");
    interfaces.interfaces = {ipv4Interface("enp3s0", {"192.168.2.20"}), ipv4Interface("veth1", {"10.0.0.5"})};
    EXPECT_EQ(runTask(backend->macAddress("192.168.2.20")), "0A:1B:2C:3D:4E:5F");
    // veth1 has an address file, but without the physical layout its MAC is not reported. An
    // address that no interface owns also gives nullopt.
    EXPECT_EQ(runTask(backend->macAddress("10.0.0.5")), std::nullopt);
    EXPECT_EQ(runTask(backend->macAddress("10.9.9.9")), std::nullopt);
}

} // namespace
