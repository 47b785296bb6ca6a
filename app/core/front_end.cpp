/*
 * Start-up helpers for the front end, used around the event loop: reading the command line, naming
 * the application and scheduling an exit through the loop.
 */
#include "core/front_end.h"

#include "bedrock/config/assets.h"
#include "core/error/error_handler.h"

#include <QCoreApplication>

#include <cstdio>

namespace quelmar {

std::optional<CommandLine> readCommandLine(int& exitCode) {
    const CommandLineOutcome outcome =
        parseCommandLine(QCoreApplication::arguments(), qEnvironmentVariable("QUELMAR_DRY_RUN"));
    // Warnings are written whether or not the run goes on; an empty string writes nothing.
    std::fputs(outcome.warnings.toUtf8().constData(), stderr);
    // Seen while the program runs: Windows' C runtime buffers a standard error that is redirected.
    std::fflush(stderr);
    if (!outcome.options) {
        // Help and the version (exit code 0) go to standard output; argument errors go to standard
        // error.
        std::fputs(outcome.text.toUtf8().constData(), outcome.exitCode == 0 ? stdout : stderr);
        exitCode = outcome.exitCode;
    }
    return outcome.options;
}

void exitSoon(int code) {
    // The queued call waits for the running event loop, so the exit is not lost when asked for
    // before `exec()`.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void prepareApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("quelmar_desktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELMAR_VERSION));
    // Installed before any service starts, so errors during start-up are printed, since no logger
    // is attached yet.
    ErrorHandler::instance().installAsUnhandledErrorSink();
    bedrock::setAssetsRoot(bedrock::findAssetsRoot(QCoreApplication::applicationDirPath(),
                                                   QStringLiteral(QUELMAR_BUILD_TREE_ASSETS)));
}

} // namespace quelmar
