#pragma once

#include "core/di/platform_services.h"

#include <QCoro/QCoroTask>

namespace bedrock {
class ServiceLocator;
}

namespace quelmar {

// Registers the application's ten services, each created at once, after the shared library's.
QCoro::Task<> configureDependencies(bedrock::ServiceLocator& locator, PlatformServices platform);

} // namespace quelmar
