/*
 * Drives the real TCP server end to end from a phone client on loopback, with one parameterised
 * case per message sequence. Each case may subscribe first, then sends its reads one after
 * another. It then compares four things: the bytes the phone received, whether the server closed
 * it, the server's log, and the commands the runner started, joined into one string each. Two
 * extra fixture tests cover repeated subscription and a failing power command.
 */
#include "server_fixture.h"

using namespace testsupport;
using quelmar::TcpServerService;

namespace {

// The server here uses the Linux power commands, so started programs are compared as these joined
// strings.
const QString poweroff = QStringLiteral("systemctl poweroff");
const QString reboot = QStringLiteral("systemctl reboot");
const QString suspend = QStringLiteral("systemctl suspend");

// closed is both the expected end state and whether the test waits for a close before it compares.
struct ProtocolCase {
    const char* name;
    bool subscribeFirst;
    std::vector<QByteArray> reads; // each sent as its own write, after the previous one was handled
    QByteArray reply;              // what the phone receives after the subscription's own reply
    bool closed;
    QStringList log; // server log lines after the subscription's own line
    QStringList programs;
};

void PrintTo(const ProtocolCase& c, std::ostream* os) {
    *os << c.name;
}

// Unknown-command log lines quote the trimmed message and end with this peer suffix.
const QString from = QStringLiteral(" from 127.0.0.1");

// The rows pin the protocol's edges. Only an exact uppercase QLMR: prefix is the new protocol.
// Fewer than three fields give invalid_format and keep the connection. Commands other than status
// and subscribe need a subscription. A read holding two lines is not split into two commands.
// Bytes are decoded one to one, and Latin-1 whitespace such as 0x85 and 0xA0 is trimmed. Status
// and legacy words close even a subscribed connection, which then logs a disconnect.
const std::vector<ProtocolCase> cases = {
    {"status", false, {"QLMR:2.1.0:status"}, "QLMR:online\n", true, {"[STATUS] Check from 127.0.0.1"}, {}},
    {"status_when_subscribed_closes",
     true,
     {"QLMR:2.1.0:status\n"},
     "QLMR:online\n",
     true,
     {"[STATUS] Check from 127.0.0.1", "[-] Device disconnected: 127.0.0.1"},
     {}},
    {"legacy_check", false, {"checkServerStatus"}, "online", true, {}, {}},
    {"legacy_shutdown_crlf",
     false,
     {"Shutdown\r\n"},
     "ok",
     true,
     {"[POWER] SHUTDOWN requested by 127.0.0.1 (legacy)"},
     {poweroff}},
    {"legacy_sleep",
     false,
     {"Sleep"},
     "ok",
     true,
     {"[SLEEP] SLEEP requested by 127.0.0.1 (legacy)"},
     {suspend}},
    {"legacy_restart",
     false,
     {"Restart"},
     "ok",
     true,
     {"[RESTART] RESTART requested by 127.0.0.1 (legacy)"},
     {reboot}},
    {"legacy_lowercase_word",
     false,
     {"shutdown"},
     "error:unknown_command",
     true,
     {"[?] Unknown command \"shutdown\"" + from},
     {}},
    {"lowercase_prefix_is_legacy",
     false,
     {"qlmr:1:status"},
     "error:unknown_command",
     true,
     {"[?] Unknown command \"qlmr:1:status\"" + from},
     {}},
    {"prefix_alone", false, {"QLMR:"}, "QLMR:error:invalid_format\n", false, {}, {}},
    {"two_fields", false, {"QLMR:1"}, "QLMR:error:invalid_format\n", false, {}, {}},
    {"empty_command_unsubscribed", false, {"QLMR:1:"}, "QLMR:error:must_subscribe_first\n", true, {}, {}},
    {"empty_command_subscribed",
     true,
     {"QLMR:1:"},
     "QLMR:error:unknown_command\n",
     false,
     {"[?] Unknown command \"\"" + from},
     {}},
    {"shutdown_before_subscribe",
     false,
     {"QLMR:1:shutdown"},
     "QLMR:error:must_subscribe_first\n",
     true,
     {},
     {}},
    {"subscribed_shutdown",
     true,
     {"QLMR:1:shutdown\n"},
     "QLMR:ok\n",
     false,
     {"[POWER] SHUTDOWN requested by 127.0.0.1"},
     {poweroff}},
    {"subscribed_sleep",
     true,
     {"QLMR:1:sleep"},
     "QLMR:ok\n",
     false,
     {"[SLEEP] SLEEP requested by 127.0.0.1"},
     {suspend}},
    {"subscribed_restart",
     true,
     {"QLMR:1:restart"},
     "QLMR:ok\n",
     false,
     {"[RESTART] RESTART requested by 127.0.0.1"},
     {reboot}},
    {"subscribed_capital_word",
     true,
     {"QLMR:1:Shutdown"},
     "QLMR:error:unknown_command\n",
     false,
     {"[?] Unknown command \"Shutdown\"" + from},
     {}},
    {"subscribe_with_extra_fields",
     false,
     {"QLMR:1:subscribe:phone:extra"},
     "QLMR:ok\n",
     false,
     {"[+] Device connected: 127.0.0.1 (app v1)"},
     {}},
    {"subscribe_twice",
     true,
     {"QLMR:3.0:subscribe"},
     "QLMR:ok\n",
     false,
     {"[+] Device connected: 127.0.0.1 (app v3.0)"},
     {}},
    {"two_commands_in_one_read",
     false,
     {"QLMR:1:subscribe\nQLMR:1:shutdown"},
     "QLMR:error:must_subscribe_first\n",
     true,
     {},
     {}},
    {"two_power_commands",
     true,
     {"QLMR:1:restart", "QLMR:1:restart"},
     "QLMR:ok\nQLMR:ok\n",
     false,
     {"[RESTART] RESTART requested by 127.0.0.1", "[RESTART] RESTART requested by 127.0.0.1"},
     {reboot, reboot}},
    {"only_whitespace", false, {" \r\n\t  \n"}, "", false, {}, {}},
    {"latin1_whitespace_trimmed",
     false,
     {"\x85\xA0\x0b\x0cShutdown\x09\x85\xA0 "},
     "ok",
     true,
     {"[POWER] SHUTDOWN requested by 127.0.0.1 (legacy)"},
     {poweroff}},
    {"latin1_whitespace_around_prefix",
     false,
     {"\xA0QLMR:1:status\x85"},
     "QLMR:online\n",
     true,
     {"[STATUS] Check from 127.0.0.1"},
     {}},
    {"bytes_above_7f_decoded_one_to_one",
     false,
     {"Caf\xE9\xFF"},
     "error:unknown_command",
     true,
     {QStringLiteral("[?] Unknown command \"Caf\u00e9\u00ff\"") + from},
     {}},
    {"version_with_high_bytes",
     false,
     {"QLMR:\xE9t\xE9:subscribe"},
     "QLMR:ok\n",
     false,
     {QStringLiteral("[+] Device connected: 127.0.0.1 (app v\u00e9t\u00e9)")},
     {}},
    {"legacy_word_on_subscribed_connection",
     true,
     {"Sleep"},
     "ok",
     true,
     {"[SLEEP] SLEEP requested by 127.0.0.1 (legacy)", "[-] Device disconnected: 127.0.0.1"},
     {suspend}},
};

// Both Timing values are an hour, so no timer fires while a case runs and no heartbeat lands in
// the received bytes.
class ControlProtocol : public ServerFixture, public ::testing::WithParamInterface<ProtocolCase> {
protected:
    ControlProtocol()
        : ServerFixture(TcpServerService::Timing{std::chrono::hours(1), std::chrono::hours(1)}) {}
};

TEST_P(ControlProtocol, AnswersClosesLogsAndActs) {
    const ProtocolCase& c = GetParam();
    startServer();
    PhoneClient& phone = connectPhone();
    if (c.subscribeFirst) {
        // The subscription's reply and its log line are consumed and cleared, so each row lists
        // only what follows.
        phone.send("QLMR:2.1.0:subscribe\n");
        ASSERT_TRUE(phone.waitForBytes(8));
        ASSERT_EQ(phone.takeReceived(), QByteArray("QLMR:ok\n"));
        deliverQueued();
        ASSERT_EQ(serverLog, QStringList{QStringLiteral("[+] Device connected: 127.0.0.1 (app v2.1.0)")});
        serverLog.clear();
    }
    for (const QByteArray& read : c.reads) {
        phone.send(read);
        // Settling after each write keeps the reads apart on the server side, so
        // two_power_commands reaches it as two reads.
        phone.settle(100ms);
    }
    // The close is awaited first, then a short settle catches any bytes that would follow it.
    if (c.closed) {
        EXPECT_TRUE(phone.waitForClosed());
    }
    phone.settle(50ms);
    EXPECT_EQ(phone.received(), c.reply);
    EXPECT_EQ(phone.closed(), c.closed);
    EXPECT_EQ(serverLog, c.log);

    QStringList programs;
    for (const StartedProgram& started : runner.started) {
        // Joins each started program with its arguments by spaces, matching rows such as systemctl
        // poweroff.
        programs << (QStringList{started.program} + started.arguments).join(QLatin1Char(' '));
    }
    EXPECT_EQ(programs, c.programs);
}

INSTANTIATE_TEST_SUITE_P(Messages, ControlProtocol, ::testing::ValuesIn(cases),
                         [](const auto& param) { return std::string(param.param.name); });

class ControlProtocolTable : public ServerFixture {
protected:
    ControlProtocolTable()
        : ServerFixture(TcpServerService::Timing{std::chrono::hours(1), std::chrono::hours(1)}) {}
};

// A second subscribe on the same socket is answered ok again, but the client table still holds one
// entry for it.
TEST_F(ControlProtocolTable, SubscribingTwiceKeepsOneEntry) {
    startServer();
    PhoneClient& phone = connectPhone();
    phone.send("QLMR:1:subscribe");
    ASSERT_TRUE(phone.waitForBytes(8));
    phone.send("QLMR:2:subscribe");
    ASSERT_TRUE(phone.waitForBytes(16));
    EXPECT_EQ(phone.received(), QByteArray("QLMR:ok\nQLMR:ok\n"));
    EXPECT_EQ(server.clients().size(), 1);
}

// The runner's failure is only logged in diagnostics; the phone still receives the legacy ok, then
// the close.
TEST_F(ControlProtocolTable, FailedPowerCommandIsLoggedOnlyOnTheDesktop) {
    runner.failure = QStringLiteral("program not found: systemctl");
    startServer();
    PhoneClient& phone = connectPhone();
    phone.send("Shutdown");
    ASSERT_TRUE(phone.waitForClosed());
    EXPECT_EQ(phone.received(), QByteArray("ok"));
    EXPECT_TRUE(diagnostics.messages().contains(
        QStringLiteral("❌ Error executing shutdown: program not found: systemctl")));
}

} // namespace
