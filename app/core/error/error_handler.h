#pragma once

#include <QString>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

// Where errors end up that nothing else handled: printed until the logger is attached after a
// successful start, logged from then on.
class ErrorHandler {
public:
    static ErrorHandler& instance();

    void handleError(const QString& error, const QString& stackTrace);
    void setLogger(bedrock::LoggerService* logger) { _logger = logger; }

    // Routes errors escaping detached tasks, timers and socket handlers here.
    void installAsUnhandledErrorSink();

private:
    bedrock::LoggerService* _logger = nullptr;
};

} // namespace quelmar
