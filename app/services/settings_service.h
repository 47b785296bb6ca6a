#pragma once

#include "models/server_port.h"

#include <QCoro/QCoroTask>

namespace bedrock {
class LoggerService;
class PreferencesStore;
} // namespace bedrock

namespace quelmar {

// The control server's port and the one-time notice flag, kept between runs.
class SettingsService {
public:
    static constexpr int defaultPort = ServerPort::defaultPort;

    SettingsService(bedrock::LoggerService& logger, bedrock::PreferencesStore& store);

    QCoro::Task<> init();

    int port() const;
    // Throws std::invalid_argument("Port must be between 1 and 65535") outside that range.
    QCoro::Task<> setPort(int port);

    bool migrationPopupShown() const;
    QCoro::Task<> setMigrationPopupShown();

private:
    bedrock::LoggerService& _logger;
    bedrock::PreferencesStore& _store;
};

} // namespace quelmar
