#pragma once

#include "bedrock/cloud/cloud_app.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelmar {

// What one installation of the program is set up with, read from assets/config/deployment.json
// (or the file QUELMAR_DEPLOYMENT_CONFIG names).
struct DeploymentConfig {
    QString websiteBaseUrl;
    QString docsBaseUrl;
    QString playStoreUrl;
    QString appStoreUrl;
    QString supportEmail;
    // The cloud project's web-app options; empty until a deployment supplies them.
    bedrock::FirebaseOptions cloud;
    // Control server: who may connect and how many may wait unsubscribed.
    std::optional<QStringList> allowedPeers;
    std::optional<int> maxUnsubscribedConnections;
    std::optional<int> maxUnsubscribedPerAddress;
    std::optional<int> maxSubscribedConnections;
    std::optional<int> maxSubscribedPerAddress;

    static QString defaultPath();
    // Throws std::runtime_error with the reason when the file is missing or malformed.
    static DeploymentConfig load(const QString& path);
};

} // namespace quelmar
