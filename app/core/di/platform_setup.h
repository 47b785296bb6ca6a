#pragma once

#include "core/bootstrap/command_line.h"
#include "core/di/platform_services.h"

namespace quelmar {

// The real operating-system pieces for this run; the front end brings the tray and the URL opener
// (a headless run has neither). Throws when the deployment configuration cannot be read.
PlatformServices makePlatformServices(const CommandLine& options, std::shared_ptr<TrayFacility> tray,
                                      std::shared_ptr<UrlOpener> urlOpener);

} // namespace quelmar
