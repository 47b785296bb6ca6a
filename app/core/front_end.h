#pragma once

#include "core/bootstrap/command_line.h"

#include <optional>

namespace quelmar {

// Reads the command line of the running application object. Prints help, the version or what is
// wrong and gives nothing back (with the exit code) when the program should end at once.
std::optional<CommandLine> readCommandLine(int& exitCode);

// Names the process and points the asset lookup at the installed or built assets.
void prepareApplication();

// Ends the event loop with `code` on its next pass: an exit asked for before the loop runs still
// ends it, after the log lines already queued.
void exitSoon(int code);

// The entry the host looks up in the desktop library.
using DesktopMain = int (*)(int argc, char** argv);
inline constexpr const char* desktopMainSymbol = "quelmar_desktop_main";

} // namespace quelmar
