/*
 * Initialises the cloud default application from the provider's options, and logs that crash
 * reporting is unavailable on this platform.
 */
#include "bedrock/services/firebase_service.h"

#include "bedrock/cloud/cloud_app.h"
#include "bedrock/services/logger_service.h"
#include "bedrock/services/platform_name.h"

namespace bedrock {

FirebaseService::FirebaseService(LoggerService& logger, const FirebaseOptionsProvider& options)
    : _logger(logger)
    , _options(options) {}

QCoro::Task<> FirebaseService::init() {
    const QString name = QStringLiteral("Firebase Service");
    // If the options are rejected, the exception leaves init here, so the success line is logged
    // only for accepted options.
    CloudApp::initializeDefault(_options.options());
    _logger.log(QStringLiteral("✅ ") + name + QStringLiteral(" initialized"), name, LogLevel::success);
    co_return;
}

FirebaseCrashlyticsService::FirebaseCrashlyticsService(LoggerService& logger)
    : _logger(logger) {}

QCoro::Task<> FirebaseCrashlyticsService::init() {
    _logger.log(QStringLiteral("⚠️ Crashlytics not supported on ") + platformName(),
                QStringLiteral("Firebase Crashlytics Service"), LogLevel::warning);
    co_return;
}

} // namespace bedrock
