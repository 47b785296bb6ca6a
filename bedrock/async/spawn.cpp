/*
 * Turns caught errors into text and routes unhandled ones to one process-wide sink, falling back
 * to standard error when no sink is set.
 */
#include "bedrock/async/spawn.h"

#include "bedrock/io/print_line.h"

namespace bedrock {

namespace {
UnhandledErrorSink& sink() {
    static UnhandledErrorSink instance;
    return instance;
}

} // namespace

QString describeError(std::exception_ptr error) {
    try {
        // Rethrowing is the only way to see the type inside an exception_ptr. Anything not derived
        // from std::exception becomes "unknown error".
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void setUnhandledErrorSink(UnhandledErrorSink newSink) {
    sink() = std::move(newSink);
}

void reportUnhandledError(std::exception_ptr error) {
    const QString text = describeError(error);
    if (sink()) {
        sink()(text, QString());
        return;
    }
    printLine(stderr, QStringLiteral("Unhandled error: ") + text);
}

} // namespace bedrock
