#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace bedrock {
class LocalizationService;
class LoggerService;
class RemoteConfigService;
} // namespace bedrock

namespace quelmar {

class UrlOpener;

// Opens the online guide in the language of the user interface.
class DocsService {
public:
    DocsService(bedrock::RemoteConfigService& remoteConfig, bedrock::LoggerService& logger,
                bedrock::LocalizationService& localization, UrlOpener& opener, QString docsBaseUrl);

    QCoro::Task<> openDocs();
    QString _buildIndexUrl(const QString& code);

private:
    bedrock::RemoteConfigService& _remoteConfig;
    bedrock::LoggerService& _logger;
    bedrock::LocalizationService& _localization;
    UrlOpener& _opener;
    QString _docsBaseUrl;
};

} // namespace quelmar
