#include "command_line.h"
#include "headless_app.h"

#include "async/spawn.h"
#include "config/assets.h"
#include "core/bootstrap/window_manager.h"
#include "core/error/error_handler.h"
#include "di/service_locator.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_UNIX
#include "unix_signal_watcher.h"
#include <csignal>
#endif

namespace {
QCoro::Task<> run(quelmar::HeadlessApp& headless, QStringList arguments) {
    if (const auto failed = co_await headless.start(std::move(arguments))) {
        QCoreApplication::exit(*failed);
    }
}

QCoro::Task<> stopThenQuit(quelmar::HeadlessApp& headless) {
    co_await headless.stop();
    // Queued so that the last log lines, also queued, are printed before the loop ends.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
} // namespace

int main(int argc, char* argv[]) {
    // Qt's own event dispatcher registers a socket in constant time; the GLib one walks a list for
    // every change, which made a pass over thousands of subscribed phones take most of a second.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quelmar_desktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUELMAR_VERSION));
    quelmar::ErrorHandler::instance().installAsUnhandledErrorSink();
    bedrock::setAssetsRoot(bedrock::findAssetsRoot(QCoreApplication::applicationDirPath(),
                                                   QStringLiteral(QUELMAR_BUILD_TREE_ASSETS)));

    const quelmar::CommandLineOutcome outcome =
        quelmar::parseCommandLine(QCoreApplication::arguments(), qEnvironmentVariable("QUELMAR_DRY_RUN"));
    if (!outcome.options) {
        std::fputs(outcome.text.toUtf8().constData(), outcome.exitCode == 0 ? stdout : stderr);
        return outcome.exitCode;
    }
    if (!outcome.options->headless) {
        std::fputs("This build has no window yet; running headless.\n", stderr);
    }

    quelmar::HeadlessWindowManager window;
    quelmar::HeadlessApp headless(*outcome.options, bedrock::ServiceLocator::instance(), window);
    bool stopping = false;
    const auto stopAndQuit = [&] {
        if (!stopping) {
            stopping = true;
            bedrock::spawn(stopThenQuit(headless));
        }
    };
#ifdef Q_OS_UNIX
    quelmar::UnixSignalWatcher signalWatcher({SIGINT, SIGTERM});
    QObject::connect(&signalWatcher, &quelmar::UnixSignalWatcher::signalled, &app, stopAndQuit);
#endif
    bedrock::spawn(run(headless, QCoreApplication::arguments().mid(1)));
    const int code = QCoreApplication::exec();
    bedrock::ServiceLocator::instance().reset();
    return code;
}
