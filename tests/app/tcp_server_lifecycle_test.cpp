/*
 * Drives the TCP server service through start, stop, failed binds, automatic retries, client
 * disconnects, heartbeats and disposal, using phone clients on the loopback interface.
 * ServerFixture supplies the server, its port, and the lists of log lines and status changes the
 * tests read. This fixture shortens the service's two intervals to 100 ms and 200 ms, the second
 * being the retry delay the tests wait on, so timed behaviour fits inside a test.
 */
#include "server_fixture.h"

#include <QTcpServer>

using namespace testsupport;
using quelmar::ServerStatus;
using quelmar::TcpServerService;

namespace {

class ServerLifecycle : public ServerFixture {
protected:
    ServerLifecycle()
        : ServerFixture(TcpServerService::Timing{100ms, 200ms}) {}

    PhoneClient& subscribedPhone() {
        PhoneClient& phone = connectPhone();
        phone.send("QLMR:1:subscribe");
        // Waits for at least eight bytes of reply, so the subscription is in effect before the
        // caller continues.
        EXPECT_TRUE(phone.waitForBytes(8));
        return phone;
    }
};

// A second start returns false and only logs that the server is already running, adding no status
// change.
TEST_F(ServerLifecycle, StartLogsTheBannerAndSecondStartIsRefused) {
    EXPECT_TRUE(runTask(server.startServer()));
    EXPECT_FALSE(runTask(server.startServer()));
    // Log lines arrive queued, so they are flushed before comparing.
    deliverQueued();
    EXPECT_EQ(serverLog, (QStringList{"Starting server on port " + QString::number(port) + "...",
                                      "=== Quelmar Server ===", "Listening on port " + QString::number(port),
                                      "Waiting for connections...", "Server is already running"}));
    EXPECT_EQ(statuses, (std::vector{ServerStatus::starting, ServerStatus::running}));
    EXPECT_EQ(server.status(), ServerStatus::running);
}

// Another socket holds the port, so each start fails with status error, logs the bind failure and
// a restart notice, and the same three lines repeat on every attempt. After stopServer no more
// attempts run, and the status stays error rather than becoming stopped.
TEST_F(ServerLifecycle, PortHeldElsewhereFailsAndRetriesUntilStopped) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4, static_cast<quint16>(port)));

    EXPECT_FALSE(runTask(server.startServer()));
    EXPECT_EQ(server.status(), ServerStatus::error);
    // The first attempt and at least one retry 200 ms later.
    ASSERT_TRUE(QTest::qWaitFor([this] { return statuses.size() >= 4; }, 3000));
    const QString startLine = "Starting server on port " + QString::number(port) + "...";
    ASSERT_GE(serverLog.size(), 6);
    EXPECT_EQ(serverLog[0], startLine);
    EXPECT_TRUE(serverLog[1].startsWith("Failed to start server: ")) << serverLog[1].toStdString();
    // The failure line must carry a reason after the prefix.
    EXPECT_GT(serverLog[1].size(), QString("Failed to start server: ").size());
    EXPECT_EQ(serverLog[2], "🔄 Auto-restarting server in 2 seconds...");
    EXPECT_EQ(serverLog[3], startLine);
    EXPECT_EQ(serverLog[4], serverLog[1]);
    EXPECT_EQ(serverLog[5], serverLog[2]);
    EXPECT_EQ(statuses[0], ServerStatus::starting);
    EXPECT_EQ(statuses[1], ServerStatus::error);
    EXPECT_EQ(statuses[2], ServerStatus::starting);
    EXPECT_EQ(statuses[3], ServerStatus::error);

    runTask(server.stopServer());
    deliverQueued();
    const auto linesAtStop = serverLog.size();
    // Three retry periods pass: none may start again after the stop.
    QTest::qWait(600);
    EXPECT_EQ(serverLog.size(), linesAtStop);
    EXPECT_EQ(server.status(), ServerStatus::error);
}

// Once the holder is released, a retry binds and reaches running with no further call from the
// test.
TEST_F(ServerLifecycle, RestartsOnItsOwnOnceThePortIsFree) {
    auto holder = std::make_unique<QTcpServer>();
    ASSERT_TRUE(holder->listen(QHostAddress::AnyIPv4, static_cast<quint16>(port)));
    EXPECT_FALSE(runTask(server.startServer()));
    holder.reset();
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.status() == ServerStatus::running; }, 3000));
    runTask(server.stopServer());
}

// A port above 65535 fails at start, and the range message appears in the log as a start failure.
TEST_F(ServerLifecycle, OutOfRangePortFailsToStart) {
    server.setPort(70000);
    EXPECT_FALSE(runTask(server.startServer()));
    runTask(server.stopServer());
    deliverQueued();
    EXPECT_TRUE(serverLog.contains("Failed to start server: Port 70000 is out of range (1-65535)"));
}

// Of three connections, only the two subscribed phones appear in clients(). Stopping closes all
// three sockets yet logs only the three stop lines, with no disconnect line, and reports stopping
// followed by stopped twice.
TEST_F(ServerLifecycle, StopClosesEveryPhoneWithoutDisconnectedLines) {
    startServer();
    PhoneClient& first = subscribedPhone();
    PhoneClient& second = subscribedPhone();
    PhoneClient& silent = connectPhone();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.connectionCount() == 3; }, 3000));
    deliverQueued();
    ASSERT_EQ(server.clients().size(), 2);
    serverLog.clear();

    runTask(server.stopServer());
    EXPECT_TRUE(first.waitForClosed());
    EXPECT_TRUE(second.waitForClosed());
    EXPECT_TRUE(silent.waitForClosed());
    // Late disconnection reports of the closed phones would come now; none may log a line.
    QTest::qWait(300);
    EXPECT_TRUE(server.clients().isEmpty());
    EXPECT_EQ(serverLog, (QStringList{"Stopping server...", "Server socket closed", "Server stopped"}));
    EXPECT_EQ(statuses, (std::vector{ServerStatus::stopping, ServerStatus::stopped, ServerStatus::stopped}));
    EXPECT_EQ(server.status(), ServerStatus::stopped);
}

// A legacy text command makes the server close that connection; the server can then stop and bind
// the same port again straight away.
TEST_F(ServerLifecycle, StopThenStartOnTheSamePortWhileConnectionsLinger) {
    startServer();
    subscribedPhone();
    PhoneClient& legacy = connectPhone();
    legacy.send("checkServerStatus");
    ASSERT_TRUE(legacy.waitForClosed());
    runTask(server.stopServer());
    EXPECT_TRUE(runTask(server.startServer()));
    EXPECT_EQ(server.status(), ServerStatus::running);
}

// Only the subscribed phone's departure produces a disconnect line; the silent connection closes
// without one.
TEST_F(ServerLifecycle, SubscribedPhoneClosingIsLoggedOnce) {
    startServer();
    PhoneClient& phone = subscribedPhone();
    PhoneClient& silent = connectPhone();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.connectionCount() == 2; }, 3000));
    deliverQueued();
    serverLog.clear();
    silent.socket().disconnectFromHost();
    phone.socket().disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.connectionCount() == 0; }, 3000));
    deliverQueued();
    EXPECT_EQ(serverLog, QStringList{"[-] Device disconnected: 127.0.0.1"});
}

// Heartbeats reach subscribed phones only and consist solely of whole heartbeat lines. The line is
// 15 bytes, so 30 received bytes must equal the line repeated 30 / 15 = 2 times.
TEST_F(ServerLifecycle, HeartbeatsReachSubscribedPhonesOnly) {
    startServer();
    PhoneClient& first = subscribedPhone();
    PhoneClient& second = subscribedPhone();
    PhoneClient& silent = connectPhone();
    // The subscribe replies are discarded so only heartbeats are counted.
    first.takeReceived();
    second.takeReceived();
    const QByteArray beat = "QLMR:heartbeat\n";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return first.received().size() >= 2 * beat.size() && second.received().size() >= 2 * beat.size();
        },
        3000));
    for (PhoneClient* phone : {&first, &second}) {
        const QByteArray got = phone->received();
        ASSERT_GE(got.size(), 2 * beat.size());
        EXPECT_EQ(got, beat.repeated(got.size() / beat.size()));
    }
    EXPECT_TRUE(silent.received().isEmpty());

    std::vector<QAbstractSocket*> order;
    for (const auto& client : server.clients()) {
        order.push_back(client.socket);
    }
    // Subscribing again keeps the first place in the heartbeat order.
    first.takeReceived();
    first.send("QLMR:2:subscribe");
    ASSERT_TRUE(first.waitForBytes(8));
    std::vector<QAbstractSocket*> after;
    for (const auto& client : server.clients()) {
        after.push_back(client.socket);
    }
    EXPECT_EQ(order, after);
}

// Disposing a running server stops it, then closes the status stream before the log stream.
TEST_F(ServerLifecycle, DisposeStopsThenClosesBothStreams) {
    QStringList closed;
    QObject::connect(&server, &TcpServerService::statusStreamClosed, [&] { closed << "status"; });
    QObject::connect(&server, &TcpServerService::logStreamClosed, [&] { closed << "log"; });
    startServer();
    runTask(server.dispose());
    deliverQueued();
    EXPECT_EQ(server.status(), ServerStatus::stopped);
    EXPECT_EQ(closed, (QStringList{"status", "log"}));
    EXPECT_TRUE(serverLog.contains("Server stopped"));
}

// On a stopped server, dispose logs nothing and emits no status.
TEST_F(ServerLifecycle, DisposeOnAStoppedServerOnlyClosesTheStreams) {
    runTask(server.dispose());
    deliverQueued();
    EXPECT_TRUE(serverLog.isEmpty());
    EXPECT_TRUE(statuses.empty());
}

// setPort while running does not move the listening socket: the old port still accepts
// connections, and the new port takes effect after a restart.
TEST_F(ServerLifecycle, PortWrittenWhileRunningWaitsForTheNextStart) {
    startServer();
    const int next = freePort();
    server.setPort(next);
    PhoneClient stillOld;
    EXPECT_TRUE(stillOld.connectTo(port));
    runTask(server.stopServer());
    EXPECT_TRUE(runTask(server.startServer()));
    PhoneClient onNew;
    EXPECT_TRUE(onNew.connectTo(next));
}

} // namespace
