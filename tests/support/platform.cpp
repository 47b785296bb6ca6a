#include "platform.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace testsupport {

bool underWine() {
#ifdef Q_OS_WIN
    // Wine's ntdll exports its version; Windows' does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

QByteArray textOf(QByteArray written) {
#ifdef Q_OS_WIN
    written.replace("\r\n", "\n");
#endif
    return written;
}

} // namespace testsupport
