/*
 * Keeps one desktop instance per user. On Windows, claim uses a named mutex and, when the mutex
 * already exists, brings the running window forward by its title. Elsewhere it takes a lock file
 * in the runtime folder and serves a user-only local socket. A later start that fails to get the
 * lock sends "show" over that socket, and the holder emits showRequested.
 */
#include "platform/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quelmar {

namespace {
constexpr int handOverMs = 2000;
// The receiver looks for this text without its newline.
const QByteArray showMessage = QByteArrayLiteral("show\n");
} // namespace

SingleInstance::SingleInstance(QString runtimeDir, QObject* parent)
    : QObject(parent)
    , _runtimeDir(runtimeDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                       : std::move(runtimeDir)) {}

SingleInstance::~SingleInstance() {
#ifdef Q_OS_WIN
    if (_mutex) {
        CloseHandle(_mutex);
    }
#endif
}

#ifdef Q_OS_WIN
bool SingleInstance::claim() {
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"QuelmarDesktop_SingleInstance");
    // The mutex already existing means another instance is running; its window is searched under
    // two titles.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        HWND window = FindWindowW(nullptr, L"Quelmar Desktop");
        if (!window) {
            window = FindWindowW(nullptr, L"quelmar_desktop_app");
        }
        if (window) {
            ShowWindow(window, SW_RESTORE);
            SetForegroundWindow(window);
        }
        if (mutex) {
            CloseHandle(mutex);
        }
        return false;
    }
    // Any other failure to create it: go on as the first instance.
    _mutex = mutex;
    return true;
}
#else
bool SingleInstance::claim() {
    QDir().mkpath(_runtimeDir);
    const QString base = _runtimeDir + QStringLiteral("/quelmar_desktop");
    const QString socketPath = base + QStringLiteral(".socket");
    _lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // A lock is stale only when its process is gone, however old it is.
    _lock->setStaleLockTime(0);
    // With a zero timeout, a lock held by a live process fails at once instead of waiting.
    if (!_lock->tryLock(0)) {
        if (_lock->error() != QLockFile::LockFailedError) {
            // The runtime folder is unusable: better two instances than none.
            return true;
        }
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(handOverMs)) {
            socket.write(showMessage);
            socket.waitForBytesWritten(handOverMs);
            socket.disconnectFromServer();
        }
        // Returns false even when the hand-over failed, for example when the socket did not
        // connect within 2000 ms.
        return false;
    }
    // A socket file left by a crashed instance would make listen fail, so it is removed first;
    // holding the lock means no running instance owns it.
    QLocalServer::removeServer(socketPath);
    _server = new QLocalServer(this);
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    _server->listen(socketPath);
    connect(_server, &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection; each socket deletes itself on disconnect and is
        // disconnected after its first read.
        while (QLocalSocket* socket = _server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(showMessage.trimmed())) {
                    Q_EMIT showRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}
#endif

} // namespace quelmar
