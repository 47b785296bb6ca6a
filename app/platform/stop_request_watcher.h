#pragma once

#include <QObject>

class QSocketNotifier;

namespace quelmar {

// Turns the system's requests to end the program into a Qt signal on the event loop: SIGINT and
// SIGTERM (a log-out, a service manager) on POSIX; Ctrl+C, Ctrl+Break and closing the console
// window on Windows. One watcher per process.
class StopRequestWatcher : public QObject {
    Q_OBJECT
public:
    explicit StopRequestWatcher(QObject* parent = nullptr);
    ~StopRequestWatcher() override;

    // The program has stopped cleanly; a console that is closing may go now.
    void acknowledge();

Q_SIGNALS:
    void stopRequested();

private:
    QSocketNotifier* _notifier = nullptr;
};

// Windows: a GUI program started from a console writes its output there; under a debugger
// without one it gets a console of its own. Elsewhere nothing to do.
void attachConsole();

} // namespace quelmar
