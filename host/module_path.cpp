/*
 * Finds the desktop library from the running executable's folder (beside it on Windows, in
 * ../lib/quelmar_desktop elsewhere) and decides whether a display exists, using only calls that
 * work before any Qt application object exists.
 */
#include "module_path.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <iterator>

#include <windows.h>
#endif

namespace quelmar {

namespace {
QString executableDir() {
#ifdef Q_OS_WIN
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return QFileInfo(QString::fromWCharArray(buffer, static_cast<int>(length))).absolutePath();
#else
    // Resolves /proc/self/exe to the real executable, so a symlinked launcher still finds the
    // library relative to where the program is installed.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#endif
}
} // namespace

QString desktopModulePath() {
#ifdef Q_OS_WIN
    return executableDir() + QLatin1Char('/') + QStringLiteral(QUELMAR_GUI_MODULE);
#else
    return executableDir() + QStringLiteral("/../lib/quelmar_desktop/") + QStringLiteral(QUELMAR_GUI_MODULE);
#endif
}

bool hasDisplay() {
#ifdef Q_OS_WIN
    return true;
#else
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#endif
}

} // namespace quelmar
