#pragma once

#include <QString>
#include <QStringList>

namespace bedrock {

// The folder that holds "translations", "icons" and "config", wherever the program was installed
// or built; independent of the current directory.
QString assetsRoot();
void setAssetsRoot(const QString& root);

// The first candidate folder that holds the assets: QUELMAR_ASSETS_DIR, then "assets" beside the
// executable, then the installed share folder, then `buildTreeAssets`.
QString findAssetsRoot(const QString& applicationDir, const QString& buildTreeAssets);

// An asset path as the program names it ("assets/translations/en.json") -> the file's absolute path.
QString assetPath(const QString& assetName);

} // namespace bedrock
