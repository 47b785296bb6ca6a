/*
 * Tests the server's protective limits with short timeouts and a fast heartbeat. It covers floods
 * and trickles from other addresses, HTTP requests, oversized reads, silent or lingering
 * unsubscribed connections, and per-address and total caps. It also covers subscription caps, a
 * peer policy, a phone that stops reading, descriptor exhaustion, and sending the reply before a
 * command starts. Clients bind distinct 127.x addresses so per-address rules can be checked on
 * loopback. Fixture subclasses change single fields of quickLimits, and the PeerPolicy tests check
 * address matching without a server.
 */
#include "platform.h"
#include "server_fixture.h"

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace testsupport;
using quelmar::PeerPolicy;
using quelmar::TcpServerLimits;
using quelmar::TcpServerService;

namespace {

// Each address acts as a separate peer for the per-address limits.
const QHostAddress phoneAddress("127.0.0.1");
const QHostAddress crowdAddress("127.0.0.2");
const QHostAddress trickleAddress("127.0.0.3");
// The heartbeat frame sent to subscribed phones; the flood test expects the phone to receive
// nothing else.
const QByteArray beat = "QLMR:heartbeat\n";

// A connection that stays silent is closed after 400 ms, and any unsubscribed one after 1200 ms
// whether it speaks or not.
TcpServerLimits quickLimits() {
    TcpServerLimits limits;
    limits.firstMessageTimeout = 400ms;
    limits.unsubscribedLifetime = 1200ms;
    return limits;
}

class ServerLimits : public ServerFixture {
protected:
    // heartbeat defaults to 100 ms, so a 1.5 s wait should see about fifteen beats, and the flood
    // test asks for at least ten.
    explicit ServerLimits(TcpServerLimits limits = quickLimits(), std::chrono::milliseconds heartbeat = 100ms)
        : ServerFixture(TcpServerService::Timing{heartbeat, 200ms}, std::move(limits)) {}

    // Subscribes and discards the 8-byte QLMR:ok reply, so later reads hold only what follows it.
    PhoneClient& subscribedPhone(const QHostAddress& local = phoneAddress) {
        PhoneClient& phone = connectPhone(local);
        phone.send("QLMR:1:subscribe");
        EXPECT_TRUE(phone.waitForBytes(8));
        phone.takeReceived();
        return phone;
    }

    // Opens `count` connections from one address without waiting on each.
    std::vector<std::unique_ptr<PhoneClient>> crowd(const QHostAddress& local, int count) {
        std::vector<std::unique_ptr<PhoneClient>> clients;
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<PhoneClient>(local));
            // No wait per connection, so all of them reach the server together, as a flood would.
            clients.back()->socket().connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        }
        // A connection the server refuses counts as done, so refused ones do not stall the wait,
        // which lasts up to 10 s.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(clients.begin(), clients.end(), [](const auto& client) {
                    return client->closed() || client->socket().state() == QAbstractSocket::ConnectedState;
                });
            },
            10000));
        return clients;
    }

    // Counts connections the server kept open; closed() also excludes sockets the server shut
    // after they connected.
    static int stillOpen(const std::vector<std::unique_ptr<PhoneClient>>& clients) {
        return static_cast<int>(std::count_if(clients.begin(), clients.end(), [](const auto& client) {
            return client->socket().state() == QAbstractSocket::ConnectedState && !client->closed();
        }));
    }
};

TEST_F(ServerLimits, PhoneKeepsItsHeartbeatsThroughAFloodAndATrickle) {
    startServer();
    PhoneClient& phone = subscribedPhone();
    // Track the most connections the server holds at once while the flood goes on.
    qsizetype mostHeld = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout,
                     [&] { mostHeld = std::max(mostHeld, server.connectionCount()); });
    sample.start(10);
    // 500 idle connections from one address; the per-address limit lets at most 16 of them be
    // held.
    auto idle = crowd(crowdAddress, 500);
    PhoneClient& trickler = connectPhone(trickleAddress);
    QTimer trickle;
    // A space every 400 ms keeps the trickler talking, which must not keep it or starve the phone.
    QObject::connect(&trickle, &QTimer::timeout, [&] { trickler.send(" "); });
    trickle.start(400);

    phone.settle(1500ms);
    EXPECT_GE(phone.received().count(beat), 10);
    // The received data must be whole heartbeats and nothing else.
    EXPECT_EQ(phone.received(), beat.repeated(phone.received().count(beat)));
    // The bound is the phone, 16 from the crowd's address, and the trickler.
    EXPECT_LE(mostHeld, 1 + 16 + 1);

    // A fresh address is still served mid-flood, and status closes after its reply.
    PhoneClient& checker = connectPhone(QHostAddress("127.0.0.4"));
    checker.send("QLMR:2.1.0:status");
    EXPECT_TRUE(checker.waitForClosed());
    EXPECT_EQ(checker.received(), QByteArray("QLMR:online\n"));
    EXPECT_FALSE(phone.closed());
    EXPECT_TRUE(runner.started.empty());
}

TEST_F(ServerLimits, HttpRequestsNeverRunACommand) {
    startServer();
    const QByteArray head = "POST /power HTTP/1.1\r\nHost: 192.168.1.20:8081\r\nContent-Type: text/plain\r\n"
                            "Content-Length: 8\r\n\r\n";
    PhoneClient& oneWrite = connectPhone();
    // The body is a legacy power word. It must not act, whether it arrives with the head or in a
    // later write.
    oneWrite.send(head + "Shutdown");
    EXPECT_TRUE(oneWrite.waitForClosed());

    PhoneClient& twoWrites = connectPhone();
    twoWrites.send(head);
    // A short pause so the head is likely to arrive as a read of its own.
    QTest::qWait(5);
    twoWrites.send("Shutdown");
    EXPECT_TRUE(twoWrites.waitForClosed());

    // Each of these is rejected with no reply, including HEAD without a version and a legacy word
    // followed by an HTTP version.
    for (const QByteArray& request :
         {QByteArray("GET / HTTP/1.1\r\n\r\n"), QByteArray("OPTIONS * HTTP/1.1\r\n"), QByteArray("HEAD /x"),
          QByteArray("Shutdown HTTP/1.0")}) {
        PhoneClient& client = connectPhone();
        client.send(request);
        EXPECT_TRUE(client.waitForClosed()) << request.constData();
        EXPECT_TRUE(client.received().isEmpty()) << request.constData();
    }
    QTest::qWait(300);
    EXPECT_TRUE(runner.started.empty());
    // Six rejections: the two POSTs and the four requests in the loop, each logged once.
    EXPECT_EQ(serverLog, QStringList(6, "[!] Rejected HTTP request from 127.0.0.1"));
}

TEST_F(ServerLimits, OversizedReadsCloseTheConnection) {
    if (underWine()) {
        GTEST_SKIP() << "Wine: a client in the server's own process never sees this close (a client "
                        "in another process does)";
    }
    startServer();
    PhoneClient& big = connectPhone();
    // 2000 bytes with no end is over the limit, so the server closes without replying.
    big.send(QByteArray(2000, 'A'));
    EXPECT_TRUE(big.waitForClosed());
    EXPECT_TRUE(big.received().isEmpty());

    PhoneClient& phone = subscribedPhone();
    // This message is 1110 bytes. It starts with Shutdown and is mostly spaces, yet it still
    // closes even a subscribed phone and starts nothing.
    phone.send("Shutdown" + QByteArray(1100, ' ') + "x");
    EXPECT_TRUE(phone.waitForClosed());

    // Exactly the largest message still counts as one.
    PhoneClient& edge = connectPhone();
    // 13 + 1011 = 1024 bytes, the limit itself: it is accepted, the spaces are trimmed, and it is
    // answered as status.
    edge.send("QLMR:1:status" + QByteArray(1024 - 13, ' '));
    EXPECT_TRUE(edge.waitForClosed());
    EXPECT_EQ(edge.received(), QByteArray("QLMR:online\n"));

    QTest::qWait(50);
    EXPECT_TRUE(runner.started.empty());
    // One line each for big and phone; no log line may echo the oversized content.
    EXPECT_EQ(serverLog.filter("[!]"), QStringList(2, "[!] Oversized message from 127.0.0.1"));
    for (const QString& line : serverLog) {
        EXPECT_FALSE(line.contains("AAAA")) << line.toStdString();
    }
}

TEST_F(ServerLimits, SilentAndLingeringUnsubscribedConnectionsAreClosed) {
    startServer();
    PhoneClient& silent = connectPhone();
    PhoneClient& chatty = connectPhone();
    PhoneClient& phone = subscribedPhone();
    QTimer talk;
    // QLMR:1 is invalid_format, which keeps the connection open, so chatty lasts until its
    // lifetime ends.
    QObject::connect(&talk, &QTimer::timeout, [&] { chatty.send("QLMR:1"); });
    talk.start(150);

    // silent is closed by the 400 ms first-message timeout, while chatty outlasts it.
    EXPECT_TRUE(silent.waitForClosed(1500ms));
    EXPECT_FALSE(chatty.closed());
    // Speaking does not extend the fixed lifetime.
    EXPECT_TRUE(chatty.waitForClosed(3000ms));
    // The subscribed phone is untouched, and closing unsubscribed connections is not logged as a
    // device disconnect.
    QTest::qWait(300);
    EXPECT_FALSE(phone.closed());
    EXPECT_EQ(server.clients().size(), 1);
    EXPECT_TRUE(serverLog.filter("Device disconnected").isEmpty());
}

TEST_F(ServerLimits, HeartbeatTimerRunsOnlyWhilePhonesAreSubscribed) {
    startServer();
    // No subscription yet, so no heartbeat timer runs.
    EXPECT_FALSE(server.isHeartbeatRunning());
    PhoneClient& first = subscribedPhone();
    EXPECT_TRUE(server.isHeartbeatRunning());
    PhoneClient& second = subscribedPhone();
    EXPECT_TRUE(first.waitForBytes(beat.size(), 1s));
    first.socket().disconnectFromHost();
    // With one of two phones gone the timer keeps running; it stops only when the last one leaves.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.clients().size() == 1; }, 3000));
    EXPECT_TRUE(server.isHeartbeatRunning());
    second.socket().disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.clients().isEmpty(); }, 3000));
    EXPECT_FALSE(server.isHeartbeatRunning());
}

TEST_F(ServerLimits, PerAddressLimitSparesOtherAddressesAndSubscribedPhones) {
    startServer();
    // Two subscribed phones from this address do not use its unsubscribed places: 16 of the 20
    // that follow stay open.
    subscribedPhone(crowdAddress);
    subscribedPhone(crowdAddress);
    auto crowded = crowd(crowdAddress, 20);
    QTest::qWait(100);
    EXPECT_EQ(stillOpen(crowded), 16);
    EXPECT_EQ(server.clients().size(), 2);

    // A different address is unaffected by the crowded one.
    auto others = crowd(QHostAddress("127.0.0.5"), 3);
    QTest::qWait(100);
    EXPECT_EQ(stillOpen(others), 3);

    // Destroying clients 8 to 19 leaves at most 8 open from that address, so three more fit under
    // 16.
    crowded.resize(8);
    QTest::qWait(100);
    auto more = crowd(crowdAddress, 3);
    QTest::qWait(100);
    EXPECT_EQ(stillOpen(more), 3);
}

class TightLimits : public ServerLimits {
protected:
    TightLimits()
        : ServerLimits([] {
            TcpServerLimits limits = quickLimits();
            limits.maxUnsubscribed = 4;
            limits.peers = PeerPolicy({"127.0.0.0/8"});
            return limits;
        }()) {}
};

TEST_F(TightLimits, TotalLimitCountsOnlyUnsubscribedConnections) {
    startServer();
    PhoneClient& phone = subscribedPhone();
    auto spread = crowd(QHostAddress("127.0.0.6"), 3);
    auto beyond = crowd(QHostAddress("127.0.0.7"), 3);
    QTest::qWait(100);
    // Of six unsubscribed connections from two addresses, four survive. The subscribed phone is
    // not counted and stays open.
    EXPECT_EQ(stillOpen(spread) + stillOpen(beyond), 4);
    EXPECT_FALSE(phone.closed());
}

class NarrowPolicy : public ServerLimits {
protected:
    NarrowPolicy()
        : ServerLimits([] {
            TcpServerLimits limits = quickLimits();
            limits.peers = PeerPolicy({"10.0.0.0/8"});
            return limits;
        }()) {}
};

TEST_F(NarrowPolicy, PeersOutsideThePolicyAreRefused) {
    if (underWine()) {
        GTEST_SKIP() << "Wine: a connection the server's own process resets at once leaves its client "
                        "connecting";
    }
    startServer();
    PhoneClient& outsider = connectPhone();
    outsider.send("Shutdown");
    EXPECT_TRUE(outsider.waitForClosed());
    QTest::qWait(50);
    // A refused peer gets no reply, starts nothing, and is logged once.
    EXPECT_TRUE(outsider.received().isEmpty());
    EXPECT_TRUE(runner.started.empty());
    EXPECT_EQ(serverLog, QStringList{"[!] Refused connection from 127.0.0.1 (not a local network address)"});
}

// A raw socket with a receive buffer that is never read: POSIX only.
#ifdef Q_OS_UNIX
class StalledReader : public ServerLimits {
protected:
    // A heartbeat every 2 ms, with at most 256 unsent heartbeat bytes and a 4096-byte send buffer
    // for subscribed sockets, so a phone that never reads passes the cap quickly.
    StalledReader()
        : ServerLimits(
              [] {
                  TcpServerLimits limits = quickLimits();
                  limits.maxUnsentHeartbeatBytes = 256;
                  limits.subscribedSendBufferBytes = 4096;
                  return limits;
              }(),
              2ms) {}
};

TEST_F(StalledReader, APhoneThatStopsReadingIsRemoved) {
    startServer();
    // A raw socket with a tiny receive buffer that is never read.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const int small = 2048;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target)), 0);
    const char subscribe[] = "QLMR:1:subscribe";
    // The length leaves out the array's terminating zero, so only the 16 characters are sent.
    ASSERT_EQ(::write(fd, subscribe, sizeof(subscribe) - 1), static_cast<ssize_t>(sizeof(subscribe) - 1));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.clients().size() == 1; }, 3000));
    // A second subscribed phone that does read must survive while the stalled one is dropped.
    PhoneClient& reader = subscribedPhone();

    // Waits up to 60 s for the subscribed count to settle at one after the stalled phone is
    // removed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.clients().size() == 1; }, 60000));
    // Cut off at once: its socket is gone while the peer still holds its end open.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.connectionCount() == 1; }, 3000));
    ::close(fd);
    QTest::qWait(50);
    // The removal is logged once as a disconnect, and the reading phone stays open.
    EXPECT_EQ(serverLog.filter("Device disconnected"), QStringList{"[-] Device disconnected: 127.0.0.1"});
    EXPECT_FALSE(reader.closed());
}
#endif

class SubscriptionLimits : public ServerLimits {
protected:
    // At most 3 subscribed phones in total and 2 per address.
    SubscriptionLimits()
        : ServerLimits([] {
            TcpServerLimits limits = quickLimits();
            limits.maxSubscribed = 3;
            limits.maxSubscribedPerAddress = 2;
            return limits;
        }()) {}
};

// A phone that reconnects always gets in, by taking the place of its own oldest subscription;
// other addresses fill the rest up to the total, and no further.
TEST_F(SubscriptionLimits, SubscribingIsBoundedPerAddressAndInTotal) {
    startServer();
    PhoneClient& first = subscribedPhone();
    PhoneClient& second = subscribedPhone();
    PhoneClient& third = subscribedPhone();
    // The third subscription from one address evicts that address's oldest one, first.
    EXPECT_TRUE(first.waitForClosed());
    EXPECT_FALSE(second.closed());
    EXPECT_FALSE(third.closed());
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.clients().size() == 2; }, 2000));

    PhoneClient& other = subscribedPhone(crowdAddress);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.clients().size() == 3; }, 2000));
    // A new address while the total is full is refused with no reply and a log line.
    PhoneClient& beyond = connectPhone(trickleAddress);
    beyond.send("QLMR:1:subscribe");
    EXPECT_TRUE(beyond.waitForClosed());
    EXPECT_TRUE(beyond.received().isEmpty());
    QTest::qWait(50);
    EXPECT_TRUE(serverLog.contains("[!] Too many subscribed phones; refused 127.0.0.3"));
    EXPECT_EQ(server.clients().size(), 3);

    // Still full, yet a phone reconnecting from an address that has a place takes it over.
    PhoneClient& again = subscribedPhone(crowdAddress);
    // The reconnect from crowdAddress replaces other, its own oldest subscription there, so the
    // total stays at 3.
    EXPECT_TRUE(other.waitForClosed());
    EXPECT_FALSE(again.closed());
    EXPECT_EQ(server.clients().size(), 3);
}

TEST_F(ServerLimits, TheListenerTakesTheSystemsLargestBacklog) {
    startServer();
#ifdef Q_OS_WIN
    // On Windows the requested backlog is the largest int value; elsewhere it is SOMAXCONN.
    EXPECT_EQ(server.listenBacklog(), 0x7fffffff);
#else
    EXPECT_EQ(server.listenBacklog(), SOMAXCONN);
#endif
}

// Out of descriptors, accepting pauses instead of spinning on the ready listener, said once.
TEST_F(ServerLimits, AcceptingPausesWhenTheSystemHasNoDescriptorLeft) {
    startServer();
    // The handler is called directly, twice. The single log line shows that a repeat while paused
    // is not logged again.
    server._onAcceptError(QAbstractSocket::SocketResourceError);
    server._onAcceptError(QAbstractSocket::SocketResourceError);
    EXPECT_TRUE(server.isAcceptPaused());
    QTest::qWait(50);
    EXPECT_EQ(serverLog, QStringList{"[!] Too many open connections; pausing new ones"});
    // Pausing accepts does not change the server's status.
    EXPECT_EQ(server.status(), quelmar::ServerStatus::running);
    PhoneClient& phone = connectPhone();
    phone.send("checkServerStatus");
    // Six bytes is the legacy online reply, and it arrives within 5 s without any call to resume.
    EXPECT_TRUE(phone.waitForBytes(6, 5s)) << "accepting resumes";
    EXPECT_FALSE(server.isAcceptPaused());
}

TEST_F(ServerLimits, APowerReplyIsHandedToTheSystemBeforeTheCommandStarts) {
    startServer();
    PhoneClient& phone = subscribedPhone();
    qint64 unsent = -1;
    // Samples the subscribed socket's unsent bytes when the runner starts; 0 means the ok reply
    // was already written out.
    runner.onStart = [&] { unsent = server.clients().begin()->socket->bytesToWrite(); };
    phone.send("QLMR:1:shutdown");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.started.empty(); }, 3000));
    EXPECT_EQ(unsent, 0);
}

TEST(PeerPolicy, DefaultsAllowOnlyLocalNetworks) {
    const PeerPolicy policy;
    for (const char* address :
         {"127.0.0.1", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.1", "169.254.1.1", "100.64.0.1",
          "100.127.255.255", "::1", "fd00::1", "fe80::1", "::ffff:192.168.1.5"}) {
        EXPECT_TRUE(policy.allows(QHostAddress(QString::fromLatin1(address)))) << address;
    }
    for (const char* address : {"8.8.8.8", "172.32.0.1", "100.128.0.1", "100.63.255.255", "2001:db8::1",
                                "11.0.0.1", "::ffff:8.8.8.8"}) {
        EXPECT_FALSE(policy.allows(QHostAddress(QString::fromLatin1(address)))) << address;
    }
}

TEST(PeerPolicy, EntriesMayBeAddressesOrPrefixesAndBadOnesAreReported) {
    QStringList invalid;
    // A bare address matches only itself and a prefix matches its range. Unparsable entries and a
    // /33 on IPv4 go into invalid in the order given, while the valid entries still apply.
    const PeerPolicy policy({"203.0.113.7", "198.51.100.0/24", "not an address", "10.0.0.0/33"}, &invalid);
    EXPECT_TRUE(policy.allows(QHostAddress("203.0.113.7")));
    EXPECT_FALSE(policy.allows(QHostAddress("203.0.113.8")));
    EXPECT_TRUE(policy.allows(QHostAddress("198.51.100.200")));
    EXPECT_EQ(invalid, (QStringList{"not an address", "10.0.0.0/33"}));
}

} // namespace
