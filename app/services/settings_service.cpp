/*
 * Keeps the control server's port and the notice flag in the preferences store. A port outside
 * ServerPort's range is treated as absent on every read, not rewritten.
 */
#include "services/settings_service.h"

#include "bedrock/services/logger_service.h"
#include "bedrock/storage/preferences_store.h"

#include <stdexcept>

namespace quelmar {

namespace {
const QString tag = QStringLiteral("SettingsService");
const QString portKey = QStringLiteral("server_port");
const QString migrationKey = QStringLiteral("migration_popup_shown");
} // namespace

SettingsService::SettingsService(bedrock::LoggerService& logger, bedrock::PreferencesStore& store)
    : _logger(logger)
    , _store(store) {}

QCoro::Task<> SettingsService::init() {
    // Init only warns about a bad stored port and leaves it in the store. For example, a stored
    // 70000 logs a warning, and port() then returns defaultPort.
    if (const auto stored = _store.getInt(portKey); stored && !ServerPort::isValid(*stored)) {
        _logger.log(QStringLiteral("⚠️ Stored port %1 is out of range (%2-%3); using %4")
                        .arg(*stored)
                        .arg(ServerPort::min)
                        .arg(ServerPort::max)
                        .arg(defaultPort),
                    tag, bedrock::LogLevel::warning);
    }
    _logger.log(QStringLiteral("✅ SettingsService initialized"), tag, bedrock::LogLevel::success);
    co_return;
}

int SettingsService::port() const {
    // Out of range reads as absent, like a value of the wrong type: the server must never retry a
    // port it can never bind.
    const std::optional<int> stored = _store.getInt(portKey);
    // A missing key and an out-of-range value both give defaultPort.
    return stored && ServerPort::isValid(*stored) ? *stored : defaultPort;
}

QCoro::Task<> SettingsService::setPort(int port) {
    if (!ServerPort::isValid(port)) {
        _logger.log(QStringLiteral("❌ Invalid port: %1").arg(port), tag, bedrock::LogLevel::error);
        // The throw comes before any write, so the stored port stays unchanged.
        throw std::invalid_argument("Port must be between 1 and 65535");
    }
    // Saving the current port again is skipped, which avoids a store write and a log line.
    if (port == this->port()) {
        co_return;
    }
    co_await _store.setInt(portKey, port);
    _logger.log(QStringLiteral("🔌 Port changed to: %1").arg(port), tag);
}

bool SettingsService::migrationPopupShown() const {
    // A flag that was never set reads as false.
    return _store.getBool(migrationKey).value_or(false);
}

QCoro::Task<> SettingsService::setMigrationPopupShown() {
    co_await _store.setBool(migrationKey, true);
}

} // namespace quelmar
