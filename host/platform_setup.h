#pragma once

#include "command_line.h"
#include "core/di/platform_services.h"

namespace quelmar {

// The real operating-system pieces for this run. Throws when the deployment configuration cannot
// be read.
PlatformServices makePlatformServices(const CommandLine& options, bool hasTray);

} // namespace quelmar
