#pragma once

#include <QCoro/QCoroTask>

namespace bedrock {

class FirebaseOptionsProvider;
class LoggerService;

// Initialises the cloud client's default application with the deployment's options.
class FirebaseService {
public:
    FirebaseService(LoggerService& logger, const FirebaseOptionsProvider& options);
    // Throws when the options are missing or malformed; the start-up sequence contains it.
    QCoro::Task<> init();

private:
    LoggerService& _logger;
    const FirebaseOptionsProvider& _options;
};

// Crash reporting has no desktop client: it only says so.
class FirebaseCrashlyticsService {
public:
    explicit FirebaseCrashlyticsService(LoggerService& logger);
    QCoro::Task<> init();

private:
    LoggerService& _logger;
};

} // namespace bedrock
