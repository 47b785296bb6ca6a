/*
 * Turns SIGINT and SIGTERM into stopRequested through a socket pair held in file-scope pipeEnds.
 * The handler writes one byte to one end, and a QSocketNotifier on the other end reads it on the
 * event loop and emits the signal. acknowledge and attachConsole do nothing here.
 */
#include "platform/stop_request_watcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quelmar {

namespace {
int pipeEnds[2] = {-1, -1};

void onSignal(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The handler calls only write, because it may interrupt the program at any point; a failed
    // write is ignored.
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
}
} // namespace

StopRequestWatcher::StopRequestWatcher(QObject* parent)
    : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        // Without the pair, no handlers are installed and both signals keep their default action.
        return;
    }
    _notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(pipeEnds[1], &byte, 1) == 1) {
            Q_EMIT stopRequested();
        }
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void StopRequestWatcher::acknowledge() {}

void attachConsole() {}

StopRequestWatcher::~StopRequestWatcher() {
    delete _notifier;
    for (int& end : pipeEnds) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
}

} // namespace quelmar
