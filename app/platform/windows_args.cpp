/*
 * Reads the process's raw command line to detect --minimized. Windows uses the system's copy, and
 * other systems rebuild it from /proc.
 */
#include "platform/windows_args.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace quelmar {

bool WindowsArgs::hasMinimizedArg() {
    try {
        return _getCommandLine().contains(QStringLiteral("--minimized"));
    } catch (...) {
        return false;
    }
}

QString WindowsArgs::_getCommandLine() {
#ifdef Q_OS_WIN
    return QString::fromWCharArray(GetCommandLineW());
#else
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.readAll();
    // /proc separates arguments with NUL bytes. Blanks make the text searchable, and trimmed drops
    // the one left by the final NUL.
    bytes.replace('\0', ' ');
    return QString::fromLocal8Bit(bytes).trimmed();
#endif
}

} // namespace quelmar
