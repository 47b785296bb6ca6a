#pragma once

#include <QObject>

#include <memory>

class QLocalServer;
class QLockFile;

namespace quelmar {

// One desktop instance per user. The first claims it and is told when a later start wants its
// window; a later start asks the first to show itself and should end at once.
// Linux: a lock file and a user-only local socket in the user's runtime folder; a lock left by a
// crashed instance is taken over. Windows: the named mutex and the window found by its title.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `runtimeDir` empty: the user's runtime folder.
    explicit SingleInstance(QString runtimeDir = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True for the first instance; false after asking the first one to show its window.
    bool claim();

Q_SIGNALS:
    void showRequested();

private:
    QString _runtimeDir;
    std::unique_ptr<QLockFile> _lock;
    QLocalServer* _server = nullptr;
#ifdef Q_OS_WIN
    void* _mutex = nullptr;
#endif
};

} // namespace quelmar
