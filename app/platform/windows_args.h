#pragma once

#include <QString>

namespace quelmar {

// The process's own full command line, as the operating system recorded it.
class WindowsArgs {
public:
    // Whether "--minimized" appears anywhere in it, even inside a longer word; never throws.
    static bool hasMinimizedArg();
    // GetCommandLineW on Windows; /proc/self/cmdline (arguments joined by blanks) elsewhere.
    static QString _getCommandLine();
};

} // namespace quelmar
