#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

class ProcessRunner;

// How this system starts a program at log-in with "--minimized".
class AutoStartBackend {
public:
    virtual ~AutoStartBackend() = default;
    // Whether this program is registered to start at log-in.
    virtual QCoro::Task<bool> isRegistered() = 0;
    // Registers it; false when the registration could not be written.
    virtual QCoro::Task<bool> registerAutoStart() = 0;
    // Removes what earlier versions registered under other names; throws when that cannot run.
    virtual QCoro::Task<> cleanOldEntries() = 0;
};

// The Run and StartupApproved values under HKCU, through reg.exe.
std::unique_ptr<AutoStartBackend> makeWindowsAutoStartBackend(ProcessRunner& runner, QString executablePath);
// An XDG autostart entry "app.quelmar.QuelmarDesktop.desktop" in `autostartDir` (an earlier
// version's "quelmar_desktop.desktop" is renamed to it).
std::unique_ptr<AutoStartBackend> makeLinuxAutoStartBackend(QString executablePath, QString autostartDir);
// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart.
QString defaultAutostartDir();
// One argument of a desktop entry's Exec line, quoted and escaped as desktop entries require.
QString desktopExecArgument(const QString& argument);

// Makes the program start with the system, hidden, with the server running. There is no switch
// to turn it off: the user removes it in the system's own settings.
class AutoStartService {
public:
    AutoStartService(bedrock::LoggerService& logger, std::unique_ptr<AutoStartBackend> backend,
                     QString executablePath);

    QCoro::Task<> init();
    QCoro::Task<bool> enable();
    bool isEnabled() const { return _isEnabled; }

private:
    bedrock::LoggerService& _logger;
    std::unique_ptr<AutoStartBackend> _backend;
    QString _executablePath;
    bool _isEnabled = false;
    std::optional<bool> _isMsix;
};

} // namespace quelmar
