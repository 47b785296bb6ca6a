/*
 * Reads the deployment JSON into a DeploymentConfig. Any failure throws a std::runtime_error
 * naming the file and the reason. Text fields default to empty, and the cloud options and
 * control-server limits come from nested objects that may be absent. Each limit is optional but
 * must be a whole number of at least 1 when present, and websiteBaseUrl is the only required
 * field.
 */
#include "config/deployment_config.h"

#include "bedrock/config/assets.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace quelmar {

namespace {
[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error(
        (QStringLiteral("Deployment configuration ") + path + QStringLiteral(": ") + reason).toStdString());
}

QString text(const QJsonObject& object, const QString& key) {
    // A missing key or a non-string value gives an empty string, not an error.
    return object.value(key).toString();
}

std::optional<int> positive(const QJsonObject& object, const QString& key, const QString& path) {
    if (!object.contains(key)) {
        return std::nullopt;
    }
    // toInt(-1) turns a non-integer value, such as the string "10" or 2.5, into -1. The check
    // below then rejects it along with 0 and negative numbers.
    const int value = object.value(key).toInt(-1);
    if (value < 1) {
        fail(path, key + QStringLiteral(" must be a whole number of at least 1"));
    }
    return value;
}
} // namespace

QString DeploymentConfig::defaultPath() {
    // An empty variable counts as unset, so the bundled asset is used.
    const QString fromEnvironment = qEnvironmentVariable("QUELMAR_DEPLOYMENT_CONFIG");
    return fromEnvironment.isEmpty() ? bedrock::assetPath(QStringLiteral("assets/config/deployment.json"))
                                     : fromEnvironment;
}

DeploymentConfig DeploymentConfig::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(path, file.errorString());
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Valid JSON whose top level is not an object, such as an array, fails with "not an object".
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        fail(path,
             error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object"));
    }
    const QJsonObject root = document.object();
    DeploymentConfig config;
    config.websiteBaseUrl = text(root, QStringLiteral("websiteBaseUrl"));
    config.docsBaseUrl = text(root, QStringLiteral("docsBaseUrl"));
    config.playStoreUrl = text(root, QStringLiteral("playStoreUrl"));
    config.appStoreUrl = text(root, QStringLiteral("appStoreUrl"));
    config.supportEmail = text(root, QStringLiteral("supportEmail"));
    // A missing or non-object value gives an empty object, so every cloud field then reads as
    // empty.
    const QJsonObject cloud = root.value(QStringLiteral("cloudOptions")).toObject();
    config.cloud = {text(cloud, QStringLiteral("apiKey")),
                    text(cloud, QStringLiteral("appId")),
                    text(cloud, QStringLiteral("messagingSenderId")),
                    text(cloud, QStringLiteral("projectId")),
                    text(cloud, QStringLiteral("authDomain")),
                    text(cloud, QStringLiteral("storageBucket")),
                    text(cloud, QStringLiteral("measurementId"))};
    const QJsonObject server = root.value(QStringLiteral("controlServer")).toObject();
    // allowedPeers stays nullopt when the key is absent, which is distinct from an empty list.
    if (server.contains(QStringLiteral("allowedPeers"))) {
        const QJsonValue peers = server.value(QStringLiteral("allowedPeers"));
        if (!peers.isArray()) {
            fail(path, QStringLiteral("allowedPeers must be a list of addresses and prefixes"));
        }
        QStringList entries;
        for (const QJsonValue& entry : peers.toArray()) {
            // Non-string entries become empty strings instead of failing.
            entries << entry.toString();
        }
        config.allowedPeers = entries;
    }
    config.maxUnsubscribedConnections = positive(server, QStringLiteral("maxUnsubscribedConnections"), path);
    config.maxUnsubscribedPerAddress = positive(server, QStringLiteral("maxUnsubscribedPerAddress"), path);
    config.maxSubscribedConnections = positive(server, QStringLiteral("maxSubscribedConnections"), path);
    config.maxSubscribedPerAddress = positive(server, QStringLiteral("maxSubscribedPerAddress"), path);
    // This is checked last, so a malformed limit is reported before a missing URL.
    if (config.websiteBaseUrl.isEmpty()) {
        fail(path, QStringLiteral("websiteBaseUrl is missing"));
    }
    return config;
}

} // namespace quelmar
