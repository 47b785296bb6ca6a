#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace bedrock {
class LoggerService;
}

namespace quelmar {

struct UpdateInfo {
    QString latestVersion;
    QString currentVersion;

    bool hasUpdate() const { return _compareVersions(latestVersion, currentVersion) > 0; }

    // Negative when a is older than b, 0 when equal, positive when newer; missing parts are 0.
    // A version with a part that is not a small non-negative number is no version: it compares
    // equal to anything, so it never offers an update.
    static int _compareVersions(const QString& a, const QString& b);
};

// The running program's product version, "+build" metadata removed.
QString productVersion();

// Asks the product web site for the latest published version; never downloads anything.
class UpdateService {
public:
    static constexpr const char* fallbackVersion = "2.1.0";

    UpdateService(bedrock::LoggerService& logger, QNetworkAccessManager& network, QString websiteBaseUrl,
                  std::function<QString()> versionSource = productVersion,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

    QCoro::Task<> init();
    const QString& currentVersion() const { return _currentVersion; }
    // Nothing when the check failed.
    QCoro::Task<std::optional<UpdateInfo>> checkForUpdates();
    // Whether a check waits for the web site now.
    bool isChecking() const { return _checksInFlight > 0; }

private:
    bedrock::LoggerService& _logger;
    QNetworkAccessManager& _network;
    QString _websiteBaseUrl;
    std::function<QString()> _versionSource;
    std::chrono::milliseconds _timeout;
    QString _currentVersion = QString::fromLatin1(fallbackVersion);
    int _checksInFlight = 0;
};

} // namespace quelmar
