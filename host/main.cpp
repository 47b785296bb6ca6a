/*
 * Chooses between the desktop front end and a headless run before any Qt application object
 * exists. Headless is used when --headless is given, when no display is found, or when the desktop
 * entry point cannot be found; otherwise the arguments and the rest of the run go to that entry
 * point. The headless path creates a QCoreApplication, reads the command line, starts HeadlessApp
 * as a detached coroutine, and stops it on the first stop request before quitting.
 */
#include "headless_app.h"
#include "module_path.h"

#include "bedrock/async/spawn.h"
#include "core/front_end.h"
#include "platform/stop_request_watcher.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstdio>
#include <cstring>

#ifdef QUELMAR_DESKTOP_LINKED
extern "C" int quelmar_desktop_main(int argc, char** argv);
#endif

namespace {

QCoro::Task<> run(quelmar::HeadlessApp& headless, QStringList arguments) {
    // An exit code means start-up failed; no value means the server is running and the event loop
    // carries on.
    if (const auto failed = co_await headless.start(std::move(arguments))) {
        quelmar::exitSoon(*failed);
    }
}

QCoro::Task<> stopThenQuit(quelmar::HeadlessApp& headless, quelmar::StopRequestWatcher& watcher) {
    co_await headless.stop();
    // Acknowledged only after the stop has finished, so whoever asked sees the shutdown as
    // complete.
    watcher.acknowledge();
    quelmar::exitSoon(0);
}

int runHeadless(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    quelmar::prepareApplication();
    int exitCode = 0;
    std::optional<quelmar::CommandLine> options = quelmar::readCommandLine(exitCode);
    if (!options) {
        // Without options the program ends with the code readCommandLine set, before any server is
        // built.
        return exitCode;
    }
    options->headless = true;

    quelmar::HeadlessApp headless(*options);
    quelmar::StopRequestWatcher stopRequests;
    // Guards against a second stop request starting a second shutdown while the first is still
    // being awaited.
    bool stopping = false;
    QObject::connect(&stopRequests, &quelmar::StopRequestWatcher::stopRequested, &app, [&] {
        if (!stopping) {
            stopping = true;
            bedrock::spawn(stopThenQuit(headless, stopRequests));
        }
    });
    // mid(1) drops the program name and passes only the arguments.
    bedrock::spawn(run(headless, QCoreApplication::arguments().mid(1)));
    return QCoreApplication::exec();
}

// The desktop front end: linked in, or the library loaded now (nothing when it cannot be).
quelmar::DesktopMain findDesktopMain(QString& error) {
#ifdef QUELMAR_DESKTOP_LINKED
    Q_UNUSED(error);
    return quelmar_desktop_main;
#else
    // QLibrary's destructor does not unload the library, so the resolved function stays usable
    // after module goes out of scope.
    QLibrary module(quelmar::desktopModulePath());
    const auto desktopMain =
        reinterpret_cast<quelmar::DesktopMain>(module.resolve(quelmar::desktopMainSymbol));
    // Read each time but used only when the symbol could not be resolved.
    error = module.errorString();
    return desktopMain;
#endif
}

bool wantsHeadless(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        // Only an exact match counts; a form such as "--headless=1" does not.
        if (std::strcmp(argv[i], "--headless") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    quelmar::attachConsole();
    // Qt's own event dispatcher registers a socket in constant time; the GLib one walks a list for
    // every change, which made a pass over thousands of subscribed phones take most of a second.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        // Set before any Qt application object is created, because the event dispatcher is chosen
        // then; a value the user already set, even "0", is left alone.
        qputenv("QT_NO_GLIB", "1");
    }
    if (!wantsHeadless(argc, argv)) {
        if (!quelmar::hasDisplay()) {
            std::fputs("No display found; running headless.\n", stderr);
        } else {
            QString loadError;
            if (const quelmar::DesktopMain desktopMain = findDesktopMain(loadError)) {
                return desktopMain(argc, argv);
            }
            std::fprintf(stderr, "The desktop part could not be loaded (%s); running headless.\n",
                         loadError.toLocal8Bit().constData());
        }
    }
    return runHeadless(argc, argv);
}
