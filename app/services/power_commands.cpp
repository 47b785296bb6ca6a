/*
 * Picks the Windows commands when built for Windows, and the Linux commands on every other
 * platform.
 */
#include "services/power_commands.h"

#include <QtGlobal>

namespace quelmar {

std::unique_ptr<PowerCommands> makePowerCommandsForThisSystem() {
#ifdef Q_OS_WIN
    return makeWindowsPowerCommands();
#else
    return makeLinuxPowerCommands();
#endif
}

} // namespace quelmar
