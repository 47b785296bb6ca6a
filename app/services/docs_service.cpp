/*
 * Opens the user-interface language's page of the online guide. The address is built from the
 * configured base address and the current locale's standard language code. Opening goes through
 * UrlOpener, and an address it cannot open is only logged as an error.
 */
#include "services/docs_service.h"

#include "bedrock/services/localization_service.h"
#include "bedrock/services/logger_service.h"
#include "bedrock/services/remote_config_service.h"
#include "platform/url_opener.h"

namespace quelmar {

namespace {
const QString tag = QStringLiteral("DocsService");
}

DocsService::DocsService(bedrock::RemoteConfigService& remoteConfig, bedrock::LoggerService& logger,
                         bedrock::LocalizationService& localization, UrlOpener& opener, QString docsBaseUrl)
    : _remoteConfig(remoteConfig)
    , _logger(logger)
    , _localization(localization)
    , _opener(opener)
    , _docsBaseUrl(std::move(docsBaseUrl)) {}

QCoro::Task<> DocsService::openDocs() {
    const QString url = _buildIndexUrl(_localization.currentLocale().standardLanguageCode());
    _logger.log(QStringLiteral("Opening docs in browser: ") + url, tag);
    // The same text is turned into a QUrl both for the check and for the open.
    if (_opener.canOpen(QUrl(url))) {
        co_await _opener.open(QUrl(url));
    } else {
        _logger.log(QStringLiteral("Failed to open docs URL: ") + url, tag, bedrock::LogLevel::error);
    }
}

QString DocsService::_buildIndexUrl(const QString& code) {
    _remoteConfig.getString(QStringLiteral("docs_base_url"));
    // Example: base "<base>" and code "de" give "<base>/de/"; the base is used as given, so a
    // trailing slash in it would be doubled.
    return _docsBaseUrl + QLatin1Char('/') + code + QLatin1Char('/');
}

} // namespace quelmar
