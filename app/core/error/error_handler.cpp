#include "core/error/error_handler.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"

#include "bedrock/io/print_line.h"

namespace quelmar {

ErrorHandler& ErrorHandler::instance() {
    static ErrorHandler handler;
    return handler;
}

void ErrorHandler::handleError(const QString& error, const QString& stackTrace) {
    // C++ keeps no trace with an exception; say so, as the start-up's own error lines do.
    const QString text = QStringLiteral("❌ Unhandled error: ") + error + QLatin1Char('\n') +
                         (stackTrace.isEmpty() ? QStringLiteral("(no stack trace available)") : stackTrace);
    if (_logger) {
        _logger->log(text, QStringLiteral("ErrorHandler"), bedrock::LogLevel::error);
        return;
    }
    bedrock::printLine(stdout, text);
}

void ErrorHandler::installAsUnhandledErrorSink() {
    bedrock::setUnhandledErrorSink(
        [this](const QString& error, const QString& trace) { handleError(error, trace); });
}

} // namespace quelmar
