#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace bedrock {
class LoggerService;
class ServiceLocator;
} // namespace bedrock

namespace quelmar {

// Initialises every service once, in a fixed order; one failing service never stops the others.
class StartupService {
public:
    static QCoro::Task<> init(bedrock::ServiceLocator& locator);
    static QCoro::Task<> _safeInit(bedrock::LoggerService& logger, std::function<QCoro::Task<>()> step);
};

} // namespace quelmar
