#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace quelmar {

// Turns SIGINT/SIGTERM into a Qt signal on the event loop (a self-pipe; the handler only writes a byte).
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void signalled(int signalNumber);

private:
    QSocketNotifier* _notifier = nullptr;
};

} // namespace quelmar
