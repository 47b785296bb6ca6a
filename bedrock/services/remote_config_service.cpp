#include "bedrock/services/remote_config_service.h"

#include "bedrock/services/logger_service.h"
#include "bedrock/services/platform_name.h"

namespace bedrock {

namespace {
const QString tag = QStringLiteral("RemoteConfigService");
}

RemoteConfigService::RemoteConfigService(LoggerService& logger)
    : _logger(logger) {}

QCoro::Task<> RemoteConfigService::init() {
    _logger.log(QStringLiteral("⚠️ Remote Config not supported on ") + platformName(), tag,
                LogLevel::warning);
    co_return;
}

// The key is ignored. Each call logs its own warning, so frequent lookups repeat the line.
QString RemoteConfigService::getString(const QString&) {
    _logger.log(QStringLiteral("⚠️ Remote config not available, returning empty string"), tag,
                LogLevel::warning);
    return {};
}

GuidesService::GuidesService(LoggerService& logger)
    : _logger(logger) {}

QCoro::Task<> GuidesService::init() {
    _logger.log(QStringLiteral("✅ Guides Service initialized"), QStringLiteral("GuidesService"),
                LogLevel::success);
    co_return;
}

} // namespace bedrock
