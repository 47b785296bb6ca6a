/*
 * Tests ServerBloc, which turns events into a state of server status, port, network details and
 * log lines, and BlocsWrapper, which creates it and the settings holder. The fixture boots the app
 * through Bootstrap into the service locator and gives the TCP server a free port. Each test
 * builds a bloc from located services, drives it with events and calls settle so queued handlers
 * run before state is read. Tests that start a real server stop it before they end.
 */
#include "app_fixture.h"

#include "bloc/server/blocs_wrapper.h"
#include "bloc/server/server_bloc.h"
#include "bloc/settings/settings_bloc.h"
#include "core/bootstrap/bootstrap.h"
#include "services/auto_start_service.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"

#include <QTest>

using namespace quelmar;
using namespace testsupport;

namespace {

class ServerBlocTest : public AppFixture {
protected:
    // Runs a normal start with no arguments; init registers the services the tests fetch from
    // locator.
    void SetUp() override {
        RecordingWindowManager window;
        StartEnvironment environment{{}, {}, std::nullopt, [] { return false; }, [](const QString&) {}};
        Bootstrap bootstrap(locator, window, environment);
        runTask(bootstrap.init([this] { return platform(); }));
        // A free port keeps the tests from clashing with anything already listening on a fixed
        // one.
        locator.get<TcpServerService>().setPort(freePort());
    }

    std::unique_ptr<ServerBloc> makeBloc(bool minimized = false) {
        // minimized is passed on, so tests can check whether network monitoring starts.
        auto bloc = std::make_unique<ServerBloc>(
            locator.get<TcpServerService>(), locator.get<NetworkInfoService>(),
            locator.get<AutoStartService>(), locator.get<SettingsService>(),
            locator.get<TcpServerService>().port(), minimized, std::chrono::milliseconds(200));
        QObject::connect(bloc.get(), &ServerBloc::stateChanged, [this] { ++published; });
        // The first network look-up the holder starts on its own.
        deliverQueued();
        // Reset so each test counts only the publications its own events cause.
        published = 0;
        return bloc;
    }

    // What the holder's handlers queued has been handled.
    static void settle() { deliverQueued(); }

    int published = 0;
};

TEST_F(ServerBlocTest, KeepsTheLastHundredLogLinesOldestFirst) {
    auto bloc = makeBloc();
    std::vector<LogEntry> entries;
    // 101 entries push out the first one: the state keeps the latest 100, oldest first.
    for (int i = 0; i < 101; ++i) {
        entries.emplace_back(QDateTime::currentDateTime(), QString::number(i));
        bloc->add(OnLogReceived{entries.back()});
    }
    settle();
    ASSERT_EQ(bloc->state().logs.size(), 100);
    EXPECT_EQ(bloc->state().logs.first(), entries[1]);
    EXPECT_EQ(bloc->state().logs.last(), entries[100]);

    published = 0;
    bloc->add(OnClearLogs{});
    // Clearing a list that is already empty publishes nothing, so two clears count as one
    // publication.
    bloc->add(OnClearLogs{});
    settle();
    EXPECT_TRUE(bloc->state().logs.isEmpty());
    EXPECT_EQ(published, 1);
}

TEST_F(ServerBlocTest, AMissingAddressClearsTheOneShown) {
    auto bloc = makeBloc();
    bloc->add(OnNetworkInfoChanged{"192.168.1.20", "AA:BB:CC:DD:EE:FF", VpnInfo::notConnected()});
    settle();
    EXPECT_EQ(bloc->state().ipAddress, "192.168.1.20");
    // A missing address replaces the shown one rather than keeping the last known value, while the
    // VPN info still updates.
    bloc->add(OnNetworkInfoChanged{std::nullopt, std::nullopt, VpnInfo{true, "wg0", "VPN", "10.7.0.2"}});
    settle();
    EXPECT_FALSE(bloc->state().ipAddress);
    EXPECT_FALSE(bloc->state().macAddress);
    EXPECT_TRUE(bloc->state().vpnInfo.isConnected);
}

TEST_F(ServerBlocTest, FirstSuccessfulStartRegistersAutoStartOnce) {
    auto bloc = makeBloc();
    auto& autoStart = locator.get<AutoStartService>();
    ASSERT_FALSE(autoStart.isEnabled());
    bloc->add(OnStartServer{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().status == ServerStatus::running; }, 3000));
    settle();
    EXPECT_TRUE(autoStart.isEnabled());
    // Auto-start is enabled after the first successful start, and the second start below does not
    // log it again.
    EXPECT_EQ(messages().count(QStringLiteral("🚀 Auto-start enabled")), 1);

    bloc->add(OnStopServer{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().status == ServerStatus::stopped; }, 3000));
    bloc->add(OnStartServer{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bloc->state().status == ServerStatus::running; }, 3000));
    settle();
    EXPECT_EQ(messages().count(QStringLiteral("🚀 Auto-start enabled")), 1);
    EXPECT_TRUE(bloc->state().logs.size() > 3);
    // The server is stopped directly so its listening socket does not outlive the test.
    runTask(locator.get<TcpServerService>().stopServer());
}

TEST_F(ServerBlocTest, PortChangeWhileRunningRestartsOnTheNewPort) {
    auto& server = locator.get<TcpServerService>();
    auto bloc = makeBloc();
    bloc->add(OnStartServer{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.status() == ServerStatus::running; }, 3000));
    const int next = freePort();
    std::vector<ServerStatus> statuses;
    QObject::connect(&server, &TcpServerService::statusStream,
                     [&](ServerStatus status) { statuses.push_back(status); });
    // The port is stored in settings. Because the server was running, it is stopped and started
    // again on the new port.
    bloc->add(OnSetPort{next});
    settle();
    EXPECT_EQ(bloc->state().port, next);
    EXPECT_EQ(locator.get<SettingsService>().port(), next);
    // Right after settle the server is stopped, so the restart passes through stopped before
    // running.
    EXPECT_EQ(server.status(), ServerStatus::stopped);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.status() == ServerStatus::running; }, 3000));
    EXPECT_EQ(server.port(), next);
    EXPECT_EQ(statuses.back(), ServerStatus::running);
    // A client connecting on the new port shows the server really listens there.
    PhoneClient phone;
    EXPECT_TRUE(phone.connectTo(next));
    runTask(server.stopServer());
}

TEST_F(ServerBlocTest, PortChangeWhileStoppedOnlyStoresIt) {
    auto& server = locator.get<TcpServerService>();
    auto bloc = makeBloc();
    // While stopped, the port is stored and set on the server, but nothing starts.
    bloc->add(OnSetPort{9000});
    settle();
    EXPECT_EQ(bloc->state().port, 9000);
    EXPECT_EQ(locator.get<SettingsService>().port(), 9000);
    EXPECT_EQ(server.port(), 9000);
    EXPECT_EQ(server.status(), ServerStatus::stopped);
}

TEST_F(ServerBlocTest, CreatedWhileTheServerRunsStartsFromItsStatus) {
    auto& server = locator.get<TcpServerService>();
    ASSERT_TRUE(runTask(server.startServer()));
    deliverQueued();
    // A minimized start takes the status of the already running server, begins with no log lines
    // and does not start monitoring.
    auto bloc = makeBloc(true);
    EXPECT_EQ(bloc->state().status, ServerStatus::running);
    EXPECT_TRUE(bloc->state().logs.isEmpty());
    EXPECT_FALSE(locator.get<NetworkInfoService>().isMonitoring());
    // A status equal to the current one publishes nothing.
    bloc->add(OnServerStatusChanged{ServerStatus::running});
    settle();
    EXPECT_EQ(published, 0);
    runTask(server.stopServer());
}

TEST_F(ServerBlocTest, LoadsTheNetworkOnceAndMonitorsOnANormalStart) {
    interfaces->interfaces = {ipv4Interface("Ethernet", {"192.168.1.20"})};
    auto bloc = makeBloc(false);
    // The first network lookup ran inside makeBloc, so its address is already in the state.
    EXPECT_EQ(bloc->state().ipAddress, "192.168.1.20");
    EXPECT_TRUE(locator.get<NetworkInfoService>().isMonitoring());
    // Closing the bloc stops the monitoring it started.
    runTask(bloc->close());
    EXPECT_FALSE(locator.get<NetworkInfoService>().isMonitoring());
}

TEST_F(ServerBlocTest, WrapperCreatesBothHoldersOnceWithTheRunsPort) {
    runTask(locator.get<SettingsService>().setPort(9100));
    // The run's port (--port 9200) is what the page shows and starts; the stored one stays.
    BlocsWrapper wrapper(locator, true, 9200);
    ServerBloc& server = wrapper.serverBloc();
    // A second call returns the same object, so each holder is created once.
    EXPECT_EQ(&server, &wrapper.serverBloc());
    EXPECT_EQ(server.state().port, 9200);
    SettingsBloc& settings = wrapper.settingsBloc();
    // Settings load asynchronously, and once loaded they show the stored 9100, not the run's 9200.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.state().isLoading; }, 5000));
    EXPECT_EQ(settings.state().port, 9100);
}

} // namespace
