/*
 * Decides once, in init, whether start at log-in is already in place, and registers it on request
 * through an AutoStartBackend. A path under WindowsApps counts as a packaged install. That install
 * is treated as always enabled, so enable never writes a registration for it. Errors from the
 * backend are logged, never thrown. init should run before enable so that the packaged case is
 * known.
 */
#include "services/auto_start_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"

namespace quelmar {

namespace {
const QString tag = QStringLiteral("AutoStartService");
}

AutoStartService::AutoStartService(bedrock::LoggerService& logger, std::unique_ptr<AutoStartBackend> backend,
                                   QString executablePath)
    : _logger(logger)
    , _backend(std::move(backend))
    , _executablePath(std::move(executablePath)) {}

QCoro::Task<> AutoStartService::init() {
    try {
        // A packaged install has its own start-up task; only leftovers of an ordinary one go.
        _isMsix = _executablePath.contains(QStringLiteral("WindowsApps"));
        // A packaged install counts as enabled without asking the backend; only the clean-up of
        // old entries runs.
        if (*_isMsix) {
            _isEnabled = true;
            co_await _backend->cleanOldEntries();
            _logger.log(QStringLiteral("✅ AutoStartService initialized (MSIX startup task)"), tag,
                        bedrock::LogLevel::success);
            co_return;
        }
        _isEnabled = co_await _backend->isRegistered();
        _logger.log(QStringLiteral("✅ AutoStartService initialized (auto-start: ") +
                        (_isEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled")) +
                        QLatin1Char(')'),
                    tag, bedrock::LogLevel::success);
    } catch (...) {
        _logger.log(QStringLiteral("❌ Error initializing AutoStartService: ") +
                        bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::error);
    }
}

QCoro::Task<bool> AutoStartService::enable() {
    try {
        // Before init has run, _isMsix is empty and this is read as not packaged, so a
        // registration is attempted.
        if (_isMsix.value_or(false)) {
            co_return true;
        }
        _isEnabled = co_await _backend->registerAutoStart();
        if (_isEnabled) {
            _logger.log(QStringLiteral("🚀 Auto-start enabled"), tag, bedrock::LogLevel::success);
        }
        co_return _isEnabled;
    } catch (...) {
        _logger.log(QStringLiteral("❌ Failed to enable auto-start: ") +
                        bedrock::describeError(std::current_exception()),
                    tag, bedrock::LogLevel::error);
    }
    // Reached only after an exception; _isEnabled then keeps whatever it held before the call.
    co_return false;
}

} // namespace quelmar
