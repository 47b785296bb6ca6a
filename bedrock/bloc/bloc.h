#pragma once

#include "bedrock/async/spawn.h"

#include <QCoro/QCoroTask>
#include <QObject>

namespace bedrock {

// The signal half of every state holder (templates cannot carry signals themselves).
class BlocSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The state was replaced by a different one; read it with state().
    void stateChanged();
};

// An event-driven state holder: events go in with add(), immutable states come out.
// Each event's handler starts in arrival order, after the current step of the event loop, and
// does not hold back later events while it waits. A state equal to the current one is dropped.
// Errors escaping a handler go to the unhandled-error sink.
template <typename State, typename Event> class Bloc : public BlocSignals {
public:
    explicit Bloc(State initial, QObject* parent = nullptr)
        : BlocSignals(parent)
        , _state(std::move(initial)) {}

    const State& state() const { return _state; }
    bool isClosed() const { return _closed; }

    void add(Event event) {
        if (_closed) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, event = std::move(event)] {
                if (!_closed) {
                    spawn(onEvent(event));
                }
            },
            Qt::QueuedConnection);
    }

    // Events added later are ignored; handlers under way may still finish.
    virtual QCoro::Task<> close() {
        _closed = true;
        co_return;
    }

protected:
    virtual QCoro::Task<> onEvent(Event event) = 0;

    void publish(State next) {
        if (next == _state) {
            return;
        }
        _state = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    State _state;
    bool _closed = false;
};

} // namespace bedrock
