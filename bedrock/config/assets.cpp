/*
 * Holds the assets folder for the whole process and turns the program's "assets/..." names into
 * paths under it. findAssetsRoot chooses the folder and setAssetsRoot records it.
 */
#include "bedrock/config/assets.h"

#include <QDir>
#include <QFileInfo>

namespace bedrock {

namespace {
QString& root() {
    static QString value;
    return value;
}
} // namespace

QString assetsRoot() {
    return root();
}

void setAssetsRoot(const QString& newRoot) {
    root() = newRoot;
}

// A candidate counts only if it has a "translations" subfolder. If none does, buildTreeAssets
// comes back as given, without being made absolute.
QString findAssetsRoot(const QString& applicationDir, const QString& buildTreeAssets) {
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QUELMAR_ASSETS_DIR");
    if (!fromEnvironment.isEmpty()) {
        candidates << fromEnvironment;
    }
    candidates << applicationDir + QStringLiteral("/assets")
               << applicationDir + QStringLiteral("/../share/quelmar_desktop/assets") << buildTreeAssets;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate + QStringLiteral("/translations")).isDir()) {
            return QDir(candidate).absolutePath();
        }
    }
    return buildTreeAssets;
}

QString assetPath(const QString& assetName) {
    static const QString prefix = QStringLiteral("assets/");
    // With root "/opt/q/assets", "assets/icons/a.png" gives "/opt/q/assets/icons/a.png". A name
    // without the prefix is joined as it is.
    return QDir(root()).filePath(assetName.startsWith(prefix) ? assetName.mid(prefix.size()) : assetName);
}

} // namespace bedrock
