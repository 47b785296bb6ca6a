/*
 * Parses the process arguments into an outcome. The outcome is either the options for the run, or
 * text to print with an exit code for help, version or an invalid value. Arguments are filtered
 * first, so an unknown one only adds a warning. The rest go to QCommandLineParser. Dry run can
 * also be turned on by the environment value passed in.
 */
#include "core/bootstrap/command_line.h"

#include "models/server_port.h"

#include <QCommandLineParser>

namespace quelmar {

CommandLineOutcome parseCommandLine(const QStringList& arguments, const QString& environmentDryRun) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Quelmar Desktop: lets the Quelmar phone app shut down, restart or suspend this computer."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QStringLiteral("Run without window or tray; the server log goes to standard "
                       "output."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Listen on TCP port <port> (1-65535)."),
                                  QStringLiteral("port"));
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Log the power commands instead of running them (also "
                                                   "QUELMAR_DRY_RUN=1)."));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Print diagnostic lines to standard error."));
    const QCommandLineOption minimized(QStringLiteral("minimized"),
                                       QStringLiteral("Start hidden in the tray with the server running."));
    parser.addOptions({headless, port, dryRun, verbose, minimized});

    // Every argument goes on to the start-up, which decides from them; one this parser does not
    // know is reported and left alone rather than ending the program.
    CommandLineOutcome outcome;
    // The first element is the program name, which the parser skips. value(0) gives an empty
    // string for an empty list.
    QStringList known{arguments.value(0)};
    static const QStringList flags = {QStringLiteral("--headless"), QStringLiteral("--dry-run"),
                                      QStringLiteral("--verbose"),  QStringLiteral("--minimized"),
                                      QStringLiteral("--help"),     QStringLiteral("-h"),
                                      QStringLiteral("-?"),         QStringLiteral("--help-all"),
                                      QStringLiteral("--version"),  QStringLiteral("-v")};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The = form keeps the value in the same argument, so --port=9000 passes through as one
        // entry.
        if (flags.contains(argument) || argument.startsWith(QStringLiteral("--port="))) {
            known << argument;
        } else if (argument == QStringLiteral("--port")) {
            known << argument;
            // The next argument is taken as the value whatever it is. For example, --port
            // --verbose makes "--verbose" the port text, which the check below rejects. A trailing
            // --port with nothing after it is left for the parser to report.
            if (i + 1 < arguments.size()) {
                known << arguments.at(++i);
            }
        } else {
            // The argument is reported and dropped, so the parser never sees it and cannot fail on
            // it.
            outcome.warnings += QStringLiteral("Ignoring unknown argument: %1\n").arg(argument);
        }
    }
    if (!parser.parse(known)) {
        // Exit code 2 is used for a parse error, such as a missing port value.
        outcome.text = parser.errorText() + QStringLiteral("\nTry --help for the options.\n");
        outcome.exitCode = 2;
        return outcome;
    }
    // Help and version return text with exitCode untouched and no options set.
    if (parser.isSet(helpOption)) {
        outcome.text = parser.helpText();
        return outcome;
    }
    if (parser.isSet(versionOption)) {
        outcome.text = QStringLiteral("Quelmar Desktop %1\n").arg(QStringLiteral(QUELMAR_VERSION));
        return outcome;
    }

    CommandLine options;
    options.headless = parser.isSet(headless);
    // Only the exact value "1" turns dry run on from the environment; "true" does not.
    options.dryRun = parser.isSet(dryRun) || environmentDryRun == QStringLiteral("1");
    options.verbose = parser.isSet(verbose);
    options.minimized = parser.isSet(minimized);
    if (parser.isSet(port)) {
        bool ok = false;
        const QString text = parser.value(port);
        const int value = text.toInt(&ok);
        // toInt fails on text like "80a", and ServerPort::isValid decides the range, so 70000 is
        // rejected with exit code 2.
        if (!ok || !ServerPort::isValid(value)) {
            outcome.text =
                QStringLiteral("Invalid port \"%1\": use a whole number from 1 to 65535.\n").arg(text);
            outcome.exitCode = 2;
            return outcome;
        }
        options.port = value;
    }
    outcome.options = options;
    return outcome;
}

} // namespace quelmar
