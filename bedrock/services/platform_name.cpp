/*
 * Chooses the platform word at compile time, and "linux" for every platform other than Windows and
 * macOS.
 */
#include "bedrock/services/platform_name.h"

#include <QtGlobal>

namespace bedrock {

QString platformName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

} // namespace bedrock
