#pragma once

#include "bedrock/config/bedrock_config.h"

#include <QCoro/QCoroTask>

namespace bedrock {

class ServiceLocator;

// Registers the shared library's services: the preferences store (opened first), then the logger,
// the cloud services and the localization service lazily, then the navigation mode (awaited).
QCoro::Task<> configureBedrockDependencies(BedrockConfig config, ServiceLocator& locator);

} // namespace bedrock
