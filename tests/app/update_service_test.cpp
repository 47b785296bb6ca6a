/*
 * Checks the update service: how it settles its current version at init, how it reads the latest
 * version from a local HTTP server, the time and size limits on that answer, and version
 * comparison. makeService points the service at the local server with a chosen version source and
 * a 300 ms limit, so each test can script the answer.
 */
#include "fakes.h"
#include "local_http_server.h"
#include "run_task.h"

#include "services/update_service.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quelmar;
using namespace testsupport;

namespace {

class UpdateCheck : public ::testing::Test {
protected:
    // The lambda copies version, so each service keeps its own value.
    UpdateService makeService(QString version = "2.1.1") {
        return UpdateService(
            logger, network, http.baseUrl(), [version] { return version; }, 300ms);
    }

    bedrock::LoggerService logger;
    LogCapture log{logger};
    QNetworkAccessManager network;
    LocalHttpServer http;
};

// Before init the version is 2.1.0, and init takes the supplied version without its build suffix,
// so 2.1.1+build.7 becomes 2.1.1. An empty version or 0.0.0 leaves 2.1.0 in place.
TEST_F(UpdateCheck, VersionUntilAndAfterInit) {
    UpdateService service = makeService("2.1.1+build.7");
    EXPECT_EQ(service.currentVersion(), "2.1.0");
    runTask(service.init());
    EXPECT_EQ(service.currentVersion(), "2.1.1");
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("✅ UpdateService initialized (v2.1.1)")});

    for (const QString& missing : {QString(), QStringLiteral("0.0.0")}) {
        UpdateService fallback = makeService(missing);
        runTask(fallback.init());
        EXPECT_EQ(fallback.currentVersion(), "2.1.0");
    }
}

// Only a 200 answer yields info. Its body is trimmed, so "2.1.1\n" reads as 2.1.1. Empty or HTML
// bodies are kept as the latest text but count as up to date, while a 404 gives no info and a
// warning naming the status.
TEST_F(UpdateCheck, AnswersOfTheWebSite) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
        std::optional<QString> latest;
        bool hasUpdate;
        QString line;
    } cases[] = {
        {"up_to_date", 200, "2.1.1\n", "2.1.1", false, QStringLiteral("✅ App is up to date (v2.1.1)")},
        {"newer", 200, "2.2", "2.2", true, QStringLiteral("🆕 Update available: 2.1.1 → 2.2")},
        {"not_found", 404, "missing", std::nullopt, false,
         QStringLiteral("⚠️ Failed to check updates: 404")},
        {"empty_body", 200, "", "", false, QStringLiteral("✅ App is up to date (v2.1.1)")},
        {"error_page", 200, "<html>", "<html>", false, QStringLiteral("✅ App is up to date (v2.1.1)")},
    };
    for (const auto& c : cases) {
        http.respond(c.status, c.body);
        UpdateService service = makeService();
        runTask(service.init());
        // Cleared after init so only the check's two lines are compared.
        log.records.clear();
        const auto info = runTask(service.checkForUpdates());
        ASSERT_EQ(info.has_value(), c.latest.has_value()) << c.name;
        if (info) {
            EXPECT_EQ(info->latestVersion, *c.latest) << c.name;
            EXPECT_EQ(info->currentVersion, "2.1.1") << c.name;
            EXPECT_EQ(info->hasUpdate(), c.hasUpdate) << c.name;
        }
        EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("🔍 Checking for updates..."), c.line}))
            << c.name;
    }
    // Every case fetches latest_version.txt from the base URL.
    EXPECT_TRUE(http.lastRequest().startsWith("GET /latest_version.txt HTTP/1.1"));
}

// With no answer, the check returns nothing once the 300 ms limit passes, logging the start line
// and then an error.
TEST_F(UpdateCheck, NoAnswerWithinTheLimit) {
    http.staySilent();
    UpdateService service = makeService();
    EXPECT_FALSE(runTask(service.checkForUpdates()));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[1].message,
              QStringLiteral("❌ Error checking updates: no complete answer within 0.3 s"));
    EXPECT_EQ(log.records[1].level, bedrock::LogLevel::error);
}

// A server that keeps the answer coming a byte at a time never finishes within the limit.
TEST_F(UpdateCheck, ATricklingAnswerIsCutAtTheLimitAndALongOneAtItsSize) {
    QTcpServer trickle;
    // Port 0 lets the system choose a free loopback port.
    ASSERT_TRUE(trickle.listen(QHostAddress::LocalHost, 0));
    QTimer drip;
    QList<QTcpSocket*> sockets;
    QObject::connect(&trickle, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = trickle.nextPendingConnection();
        sockets << socket;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
    });
    // Every 50 ms each connection gets one more body byte, so the answer never completes within
    // 0.3 s.
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (QTcpSocket* socket : sockets) {
            socket->write("9");
        }
    });
    drip.start(50);
    UpdateService service(
        logger, network, QStringLiteral("http://127.0.0.1:%1").arg(trickle.serverPort()),
        [] { return "2.1.1"; }, 300ms);
    EXPECT_FALSE(runTask(service.checkForUpdates()));
    EXPECT_EQ(log.records.back().message,
              QStringLiteral("❌ Error checking updates: no complete answer within 0.3 s"));

    // A 5000-byte body fails on size instead, since answers over 1024 bytes are refused.
    http.respond(200, QByteArray(5000, '9'));
    UpdateService bounded = makeService();
    EXPECT_FALSE(runTask(bounded.checkForUpdates()));
    EXPECT_EQ(log.records.back().message,
              QStringLiteral("❌ Error checking updates: answer longer than 1024 bytes"));
}

// Missing parts count as zero (2.1 equals 2.1.0) and parts compare as numbers (2.10.0 beats
// 2.9.9). Texts that are not versions, including parts too large or negative, compare as equal so
// they never signal an update, while 999999999.0 is still a valid version.
TEST(CompareVersions, Table) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"2.1.1", "2.1.1", 0},
                 {"2.2", "2.1.1", 1},
                 {"2.1", "2.1.0", 0},
                 {"2.1.0.1", "2.1", 1},
                 {"2.10.0", "2.9.9", 1},
                 {"3", "2.99.99", 1},
                 {"0.0.1", "0.0.2", -1},
                 // Not versions: never newer, whatever they hold.
                 {"2.1.1-beta", "2.1.1", 0},
                 {"", "0.0.1", 0},
                 {"-2147483648", "2.1.1", 0},
                 {"2.1.1", "-2147483648", 0},
                 {"4294967297.0", "2.1.1", 0},
                 {"2.99999999999", "2.1", 0},
                 {"999999999.0", "2.1.1", 1}};
    for (const auto& c : cases) {
        const int result = UpdateInfo::_compareVersions(c.a, c.b);
        // (result > 0) - (result < 0) maps any int to -1, 0 or 1, so only the sign is checked.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

} // namespace
