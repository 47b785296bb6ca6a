#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace bedrock {

class LoggerService;

// Remote configuration has no desktop client: every lookup answers an empty text.
class RemoteConfigService {
public:
    explicit RemoteConfigService(LoggerService& logger);
    QCoro::Task<> init();
    QString getString(const QString& key);

private:
    LoggerService& _logger;
};

// Announces itself; the guides live on the web site (see DocsService).
class GuidesService {
public:
    explicit GuidesService(LoggerService& logger);
    QCoro::Task<> init();

private:
    LoggerService& _logger;
};

} // namespace bedrock
