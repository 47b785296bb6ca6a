/*
 * Tests ControlProtocol::decide directly, with no sockets. It takes a message, whether the
 * connection is subscribed and the peer address, and returns a ProtocolDecision. The decision
 * holds the reply, whether to close, any power action, the log lines and subscription details.
 * These cases pin down exactly which inputs may start a power action.
 */
#include "services/control_protocol.h"

#include <gtest/gtest.h>

using quelmar::ControlProtocol;
using quelmar::PowerAction;
using quelmar::ProtocolDecision;

namespace {

// The three power commands are one table: each is started from its legacy word on any
// connection and from its prefixed command on a subscribed one, and only there.
TEST(ControlDecision, PowerCommandsByWordAndCommand) {
    const struct {
        const char* legacy;
        const char* command;
        PowerAction action;
        const char* label;
    } powers[] = {{"Shutdown", "shutdown", PowerAction::shutdown, "[POWER] SHUTDOWN"},
                  {"Restart", "restart", PowerAction::restart, "[RESTART] RESTART"},
                  {"Sleep", "sleep", PowerAction::sleep, "[SLEEP] SLEEP"}};
    for (const auto& p : powers) {
        ProtocolDecision legacy = ControlProtocol::decide(p.legacy, false, "10.0.0.2");
        EXPECT_EQ(legacy.reply, "ok");
        EXPECT_TRUE(legacy.close);
        EXPECT_EQ(legacy.power, p.action);
        EXPECT_EQ(legacy.logAfter, QStringList{QString(p.label) + " requested by 10.0.0.2 (legacy)"});

        // The prefixed form is QLMR:, then a version, then the command. A legacy reply is a bare
        // word and closes the connection, while a prefixed reply ends in a newline and keeps a
        // subscribed connection open.
        const QString prefixed = QString("QLMR:2.1.0:") + p.command;
        ProtocolDecision subscribed = ControlProtocol::decide(prefixed, true, "10.0.0.2");
        EXPECT_EQ(subscribed.reply, "QLMR:ok\n");
        EXPECT_FALSE(subscribed.close);
        EXPECT_EQ(subscribed.power, p.action);
        EXPECT_EQ(subscribed.logAfter, QStringList{QString(p.label) + " requested by 10.0.0.2"});

        ProtocolDecision stranger = ControlProtocol::decide(prefixed, false, "10.0.0.2");
        EXPECT_EQ(stranger.reply, "QLMR:error:must_subscribe_first\n");
        EXPECT_TRUE(stranger.close);
        EXPECT_FALSE(stranger.power);
    }
}

// Lowercase legacy words, capitalised prefixed commands, prefixes with too few fields and
// HTTP-looking lines never yield a power action, whether or not the connection is subscribed.
TEST(ControlDecision, NothingButAPowerCommandStartsOne) {
    for (const char* message :
         {"checkServerStatus", "shutdown", "SHUTDOWN", "QLMR:1:status", "QLMR:1:subscribe", "QLMR:1",
          "QLMR:1:Shutdown", "GET /Shutdown HTTP/1.1", "Shutdown HTTP/1.1"}) {
        for (const bool subscribed : {false, true}) {
            EXPECT_FALSE(ControlProtocol::decide(message, subscribed, "10.0.0.2").power) << message;
        }
    }
    // An HTTP request line is logged in logFirst, gets no reply at all, and is closed.
    const ProtocolDecision http = ControlProtocol::decide("POST /x HTTP/1.1", true, "10.0.0.9");
    EXPECT_EQ(http.logFirst, QStringList{"[!] Rejected HTTP request from 10.0.0.9"});
    EXPECT_TRUE(http.reply.isEmpty());
    EXPECT_TRUE(http.close);
    // Subscribe is accepted on an unsubscribed connection and records the version field as given.
    const ProtocolDecision subscribe = ControlProtocol::decide("QLMR:2.0.9:subscribe", false, "10.0.0.2");
    EXPECT_TRUE(subscribe.subscribe);
    EXPECT_EQ(subscribe.version, "2.0.9");
}

} // namespace
