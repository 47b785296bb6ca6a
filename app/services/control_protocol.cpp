/*
 * Turns one decoded message into a ProtocolDecision without touching sockets. HTTP-looking text is
 * rejected first. Messages starting with the prefix go to the prefixed parser, and anything else
 * is read as a legacy word. Both parsers look up power commands in one shared table, by legacy
 * word or by command name. They fill the log lines, reply, close flag, subscription and power
 * action that the caller carries out.
 */
#include "services/control_protocol.h"

namespace quelmar {

namespace {
const QString prefix = QStringLiteral("QLMR:");

// The three power commands: the legacy word, the prefixed command and how the log names them.
struct PowerCommand {
    QString legacyWord;
    QString command;
    PowerAction action;
    QString logLabel;
};

// The shared table for both forms: the legacy form matches the capitalised word, and the prefixed
// form matches the lower-case command.
const PowerCommand powerCommands[] = {
    {QStringLiteral("Shutdown"), QStringLiteral("shutdown"), PowerAction::shutdown,
     QStringLiteral("[POWER] SHUTDOWN")},
    {QStringLiteral("Sleep"), QStringLiteral("sleep"), PowerAction::sleep, QStringLiteral("[SLEEP] SLEEP")},
    {QStringLiteral("Restart"), QStringLiteral("restart"), PowerAction::restart,
     QStringLiteral("[RESTART] RESTART")},
};

// The member pointer picks which name is compared, so one search serves both protocol forms;
// nullptr means no match.
const PowerCommand* findPower(const QString& word, QString PowerCommand::*field) {
    for (const PowerCommand& power : powerCommands) {
        if (power.*field == word) {
            return &power;
        }
    }
    return nullptr;
}

QString unknownCommand(const QString& word, const QString& address) {
    return QStringLiteral("[?] Unknown command \"") + word + QStringLiteral("\" from ") + address;
}

ProtocolDecision legacy(const QString& message, const QString& address) {
    ProtocolDecision decision;
    // A legacy message is always answered once and closed, whatever its content.
    decision.close = true;
    if (message == QStringLiteral("checkServerStatus")) {
        decision.reply = QByteArrayLiteral("online");
    } else if (const PowerCommand* power = findPower(message, &PowerCommand::legacyWord)) {
        decision.reply = QByteArrayLiteral("ok");
        decision.logAfter << power->logLabel + QStringLiteral(" requested by ") + address +
                                 QStringLiteral(" (legacy)");
        decision.power = power->action;
    } else {
        decision.logFirst << unknownCommand(message, address);
        decision.reply = QByteArrayLiteral("error:unknown_command");
    }
    return decision;
}

ProtocolDecision prefixed(const QString& message, bool subscribed, const QString& address) {
    ProtocolDecision decision;
    // Example: "QLMR:2.1:sleep" splits into "QLMR", "2.1" and "sleep". "QLMR:status" has only two
    // fields, so it gets invalid_format and the connection is left open.
    const QStringList fields = message.split(QLatin1Char(':'));
    if (fields.size() < 3) {
        decision.reply = QByteArrayLiteral("QLMR:error:invalid_format\n");
        return decision;
    }
    const QString& command = fields[2];
    // A status check is answered whether or not the connection has subscribed.
    if (command == QStringLiteral("status")) {
        decision.logFirst << QStringLiteral("[STATUS] Check from ") + address;
        decision.reply = QByteArrayLiteral("QLMR:online\n");
        decision.close = true;
    } else if (command == QStringLiteral("subscribe")) {
        decision.reply = QByteArrayLiteral("QLMR:ok\n");
        decision.subscribe = true;
        // The second field is taken as the phone app's version, unchecked.
        decision.version = fields[1];
    } else if (!subscribed) {
        decision.reply = QByteArrayLiteral("QLMR:error:must_subscribe_first\n");
        decision.close = true;
    } else if (const PowerCommand* power = findPower(command, &PowerCommand::command)) {
        decision.reply = QByteArrayLiteral("QLMR:ok\n");
        decision.logAfter << power->logLabel + QStringLiteral(" requested by ") + address;
        decision.power = power->action;
    } else {
        // An unknown command on a subscribed connection is answered but not closed.
        decision.logFirst << unknownCommand(command, address);
        decision.reply = QByteArrayLiteral("QLMR:error:unknown_command\n");
    }
    return decision;
}
} // namespace

bool ControlProtocol::looksLikeHttp(const QString& message) {
    static const QStringList methods = {
        QStringLiteral("GET "),     QStringLiteral("POST "),    QStringLiteral("PUT "),
        QStringLiteral("OPTIONS "), QStringLiteral("HEAD "),    QStringLiteral("DELETE "),
        QStringLiteral("PATCH "),   QStringLiteral("CONNECT "), QStringLiteral("TRACE ")};
    for (const QString& method : methods) {
        if (message.startsWith(method)) {
            return true;
        }
    }
    // Catches HTTP text that does not start with a known method, such as a request line after
    // leading text.
    return message.contains(QStringLiteral("HTTP/1."));
}

ProtocolDecision ControlProtocol::decide(const QString& message, bool subscribed, const QString& address) {
    // This runs before the prefix test, so a message starting with "GET " is never parsed as a
    // command.
    if (looksLikeHttp(message)) {
        ProtocolDecision decision;
        decision.logFirst << QStringLiteral("[!] Rejected HTTP request from ") + address;
        decision.close = true;
        return decision;
    }
    return message.startsWith(prefix) ? prefixed(message, subscribed, address) : legacy(message, address);
}

} // namespace quelmar
