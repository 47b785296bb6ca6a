#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace bedrock {

// Where errors that no caller handles end up: a detached task, a timer or a socket handler.
using UnhandledErrorSink = std::function<void(const QString& error, const QString& trace)>;

void setUnhandledErrorSink(UnhandledErrorSink sink);
void reportUnhandledError(std::exception_ptr error);

// The text of an error caught with catch (...).
QString describeError(std::exception_ptr error);

namespace detail {
template <typename T> QCoro::Task<> guard(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
}
} // namespace detail

// Runs a task without awaiting it; a bare detached QCoro::Task would swallow what it throws.
template <typename T> void spawn(QCoro::Task<T>&& task) {
    detail::guard(std::move(task));
}

} // namespace bedrock
