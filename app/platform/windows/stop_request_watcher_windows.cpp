#include "platform/stop_request_watcher.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <cstdio>

#include <windows.h>

namespace quelmar {

namespace {
QPointer<StopRequestWatcher> watcher;
std::atomic<bool> acknowledged{false};

// Runs on a thread of the system's: it only posts to the event loop. A closing console ends the
// process when this returns, so for that one it waits a little for the clean stop.
BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    if (StopRequestWatcher* target = watcher.data()) {
        QMetaObject::invokeMethod(target, &StopRequestWatcher::stopRequested, Qt::QueuedConnection);
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        for (int waited = 0; waited < 4000 && !acknowledged.load(); waited += 50) {
            Sleep(50);
        }
    }
    return TRUE;
}

// Only a stream that leads nowhere is pointed at the console: one a parent redirected stays.
void reopenIfUnconnected(DWORD handle, FILE* stream) {
    if (GetFileType(GetStdHandle(handle)) == FILE_TYPE_UNKNOWN) {
        FILE* reopened = nullptr;
        freopen_s(&reopened, "CONOUT$", "w", stream);
    }
}
} // namespace

StopRequestWatcher::StopRequestWatcher(QObject* parent)
    : QObject(parent) {
    watcher = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopRequestWatcher::~StopRequestWatcher() {
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

void StopRequestWatcher::acknowledge() {
    acknowledged.store(true);
}

void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS) || (IsDebuggerPresent() && AllocConsole())) {
        reopenIfUnconnected(STD_OUTPUT_HANDLE, stdout);
        reopenIfUnconnected(STD_ERROR_HANDLE, stderr);
    }
}

} // namespace quelmar
