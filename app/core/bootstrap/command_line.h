#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quelmar {

struct CommandLine {
    bool headless = false;
    bool dryRun = false;
    bool verbose = false;
    bool minimized = false;
    std::optional<int> port;
};

struct CommandLineOutcome {
    // Set when the program should go on; otherwise print `text` and end with `exitCode`.
    std::optional<CommandLine> options;
    QString text;
    int exitCode = 0;
    // Lines for standard error about arguments that were ignored; the program goes on.
    QString warnings;
};

// `arguments` include the program name first, as QCoreApplication::arguments() gives them.
// `environmentDryRun` carries QUELMAR_DRY_RUN.
CommandLineOutcome parseCommandLine(const QStringList& arguments, const QString& environmentDryRun);

} // namespace quelmar
