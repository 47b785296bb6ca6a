#include "services/update_service.h"

#include "services/logger_service.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace quelmar {

namespace {
const QString tag = QStringLiteral("UpdateService");

QList<int> versionParts(const QString& version) {
    QList<int> parts;
    for (const QString& piece : version.split(QLatin1Char('.'))) {
        bool ok = false;
        const int value = piece.toInt(&ok);
        parts << (ok ? value : 0);
    }
    return parts;
}
} // namespace

int UpdateInfo::_compareVersions(const QString& a, const QString& b) {
    const QList<int> left = versionParts(a);
    const QList<int> right = versionParts(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int x = left.value(i, 0);
        const int y = right.value(i, 0);
        if (x != y) {
            return x - y;
        }
    }
    return 0;
}

// The Windows version resource is generated from the same project version as this constant.
QString productVersion() {
    return QStringLiteral(QUELMAR_VERSION).section(QLatin1Char('+'), 0, 0);
}

UpdateService::UpdateService(bedrock::LoggerService& logger, QNetworkAccessManager& network,
                             QString websiteBaseUrl, std::function<QString()> versionSource,
                             std::chrono::milliseconds timeout)
    : _logger(logger)
    , _network(network)
    , _websiteBaseUrl(std::move(websiteBaseUrl))
    , _versionSource(std::move(versionSource))
    , _timeout(timeout) {}

QCoro::Task<> UpdateService::init() {
    QString version = _versionSource().section(QLatin1Char('+'), 0, 0);
    if (version.isEmpty() || version == QStringLiteral("0.0.0")) {
        version = QString::fromLatin1(fallbackVersion);
    }
    _currentVersion = version;
    _logger.log(QStringLiteral("✅ UpdateService initialized (v") + version + QLatin1Char(')'), tag,
                bedrock::LogLevel::success);
    co_return;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::checkForUpdates() {
    _logger.log(QStringLiteral("🔍 Checking for updates..."), tag);
    QNetworkRequest request(QUrl(_websiteBaseUrl + QStringLiteral("/latest_version.txt")));
    request.setTransferTimeout(static_cast<int>(_timeout.count()));
    // The coroutine resumes inside the reply's finished signal: delete it only after that returns.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        _network.get(request), [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply.get();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200) {
        _logger.log(QStringLiteral("⚠️ Failed to check updates: %1").arg(status.toInt()), tag,
                    bedrock::LogLevel::warning);
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
        _logger.log(QStringLiteral("❌ Error checking updates: ") + reply->errorString(), tag,
                    bedrock::LogLevel::error);
        co_return std::nullopt;
    }
    const UpdateInfo info{QString::fromUtf8(reply->readAll()).trimmed(), _currentVersion};
    if (UpdateInfo::_compareVersions(info.latestVersion, info.currentVersion) <= 0) {
        _logger.log(QStringLiteral("✅ App is up to date (v") + info.currentVersion + QLatin1Char(')'), tag,
                    bedrock::LogLevel::success);
    } else {
        _logger.log(QStringLiteral("🆕 Update available: ") + info.currentVersion + QStringLiteral(" → ") +
                        info.latestVersion,
                    tag);
    }
    co_return info;
}

} // namespace quelmar
