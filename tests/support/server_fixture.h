#pragma once

#include "fakes.h"
#include "loopback.h"
#include "run_task.h"

#include "services/command_service.h"
#include "services/tcp_server_service.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {

// A control server on a free loopback port with a fake process runner, recording what it publishes
// the way a listener would: queued.
class ServerFixture : public ::testing::Test {
protected:
    explicit ServerFixture(quelmar::TcpServerService::Timing timing = {},
                           quelmar::TcpServerLimits limits = {})
        : commands(logger, runner, quelmar::makeLinuxPowerCommands())
        , server(logger, commands, timing, std::move(limits)) {
        QObject::connect(
            &server, &quelmar::TcpServerService::logStream, &server,
            [this](const quelmar::LogEntry& entry) { serverLog << entry.message(); }, Qt::QueuedConnection);
        QObject::connect(
            &server, &quelmar::TcpServerService::statusStream, &server,
            [this](quelmar::ServerStatus status) { statuses.push_back(status); }, Qt::QueuedConnection);
        port = freePort();
        server.setPort(port);
    }

    void startServer() {
        ASSERT_TRUE(runTask(server.startServer()));
        deliverQueued();
        serverLog.clear();
        statuses.clear();
    }

    // A phone connected to the server; kept alive by the fixture.
    PhoneClient& connectPhone(const QHostAddress& local = QHostAddress::LocalHost) {
        phones.push_back(std::make_unique<PhoneClient>(local));
        EXPECT_TRUE(phones.back()->connectTo(port));
        return *phones.back();
    }

    bedrock::LoggerService logger;
    LogCapture diagnostics{logger};
    FakeProcessRunner runner;
    quelmar::CommandService commands;
    quelmar::TcpServerService server;
    int port = 0;
    QStringList serverLog;
    std::vector<quelmar::ServerStatus> statuses;
    std::vector<std::unique_ptr<PhoneClient>> phones;
};

} // namespace testsupport
