#include "command_line.h"
#include "headless_app.h"

#include "async/spawn.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_UNIX
#include "unix_signal_watcher.h"
#include <csignal>
#endif

namespace {
QCoro::Task<> stopThenQuit(quelmar::HeadlessApp& headless) {
    co_await headless.stop();
    // Queued so that the last log lines, also queued, are printed before the loop ends.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quelmar_desktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELMAR_VERSION));

    const quelmar::CommandLineOutcome outcome =
        quelmar::parseCommandLine(QCoreApplication::arguments(), qEnvironmentVariable("QUELMAR_DRY_RUN"));
    if (!outcome.options) {
        std::fputs(outcome.text.toUtf8().constData(), outcome.exitCode == 0 ? stdout : stderr);
        return outcome.exitCode;
    }
    if (!outcome.options->headless) {
        std::fputs("This build has no window yet; running headless.\n", stderr);
    }

    quelmar::HeadlessApp headless(*outcome.options);
    bool stopping = false;
    const auto stopAndQuit = [&] {
        if (stopping) {
            return;
        }
        stopping = true;
        bedrock::spawn(stopThenQuit(headless));
    };
#ifdef Q_OS_UNIX
    quelmar::UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    QObject::connect(&signalWatcher, &quelmar::UnixSignalWatcher::signalled, &app, stopAndQuit);
#endif
    bedrock::spawn(headless.start());
    return QCoreApplication::exec();
}
