/*
 * Registers the program to start at log-on by running reg through ProcessRunner against the
 * current user's Run key and its StartupApproved entry. Registration first removes every listed
 * earlier value name from both keys. It then adds the value with the quoted executable path and
 * --minimized. Each step is judged by whether reg started and by its exit code.
 */
#include "services/auto_start_service.h"

#include "platform/process_runner.h"

#include <QStringList>

#include <stdexcept>

namespace quelmar {

namespace {
const QString runKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString approvedKey =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run");
const QString valueName = QStringLiteral("quelmar_desktop");
const QString reg = QStringLiteral("reg");

class WindowsAutoStartBackend final : public AutoStartBackend {
public:
    WindowsAutoStartBackend(ProcessRunner& runner, QString executablePath)
        : _runner(runner)
        , _executablePath(std::move(executablePath)) {}

    QCoro::Task<bool> isRegistered() override {
        // Arguments are built outside co_await: GCC 12 miscompiles braced lists inside it.
        const QStringList query{QStringLiteral("query"), runKey, QStringLiteral("/v"), valueName};
        const ProcessResult result = co_await _runner.run(reg, query);
        // Exit code 0 from query means the value exists; a reg that did not start counts as not
        // registered.
        co_return result.started&& result.exitCode == 0;
    }

    QCoro::Task<bool> registerAutoStart() override {
        try {
            // Throws when a delete could not start; the catch below turns that into false.
            co_await cleanOldEntries();
            const QString data = QLatin1Char('"') + _executablePath + QStringLiteral("\" --minimized");
            const QStringList add{QStringLiteral("add"), runKey,
                                  QStringLiteral("/v"),  valueName,
                                  QStringLiteral("/t"),  QStringLiteral("REG_SZ"),
                                  QStringLiteral("/d"),  data,
                                  QStringLiteral("/f")};
            // /f overwrites an existing value without a prompt.
            const ProcessResult added = co_await _runner.run(reg, add);
            if (!added.started || added.exitCode != 0) {
                co_return false;
            }
            const QStringList approve{QStringLiteral("add"), approvedKey,
                                      QStringLiteral("/v"),  valueName,
                                      QStringLiteral("/t"),  QStringLiteral("REG_BINARY"),
                                      QStringLiteral("/d"),  QStringLiteral("020000000000000000000000"),
                                      QStringLiteral("/f")};
            // The result is ignored, so success depends only on the Run value.
            co_await _runner.run(reg, approve);
            co_return true;
        } catch (...) {
        }
        co_return false;
    }

    QCoro::Task<> cleanOldEntries() override {
        // The list includes the current name, so the add that follows starts fresh; 4 names × 2
        // keys make 8 reg runs.
        const QStringList oldNames{QStringLiteral("Quelmar"), QStringLiteral("Quelmar Desktop"),
                                   QStringLiteral("QuelmarDesktop"), QStringLiteral("quelmar_desktop")};
        const QStringList keys{runKey, approvedKey};
        for (const QString& name : oldNames) {
            for (const QString& key : keys) {
                const QStringList remove{QStringLiteral("delete"), key, QStringLiteral("/v"), name,
                                         QStringLiteral("/f")};
                const ProcessResult result = co_await _runner.run(reg, remove);
                // A missing value makes delete exit non-zero, and that is ignored; only a reg that
                // could not start stops the clean-up.
                if (!result.started) {
                    throw std::runtime_error(result.error.toStdString());
                }
            }
        }
    }

private:
    ProcessRunner& _runner;
    QString _executablePath;
};
} // namespace

std::unique_ptr<AutoStartBackend> makeWindowsAutoStartBackend(ProcessRunner& runner, QString executablePath) {
    return std::make_unique<WindowsAutoStartBackend>(runner, std::move(executablePath));
}

} // namespace quelmar
