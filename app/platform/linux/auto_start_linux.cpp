/*
 * Manages a desktop autostart entry that starts this program with --minimized. Each public call
 * first moves an entry under the old file name to the new name. readEntry reads the [Desktop
 * Entry] group for the keys that disable the entry and for Exec. An entry counts as registered
 * only when it exists, is not disabled, and its first Exec argument equals the executable path.
 * writeEntry replaces the whole file through QSaveFile and quotes the path with
 * desktopExecArgument, the inverse of unescapeValue plus firstExecArgument.
 */
#include "services/auto_start_service.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace quelmar {

namespace {
// Named by the application id, like the desktop entry, icons and metainfo the package installs.
const QString entryName = QStringLiteral("app.quelmar.QuelmarDesktop.desktop");
// What versions before the application id wrote.
const QString oldEntryName = QStringLiteral("quelmar_desktop.desktop");

// Undoes the string escapes of a desktop entry value (\s \n \t \r \\).
QString unescapeValue(const QString& value) {
    // A backslash at the very end is kept as it is, and an unknown escape keeps only its letter:
    // "a\sb" gives "a b" and "\x" gives "x".
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        const QChar next = value[++i];
        result += next == QLatin1Char('s')   ? QChar(QLatin1Char(' '))
                  : next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                  : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                  : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                             : next;
    }
    return result;
}

// The first argument of an Exec line (after string unescaping), with its quoting removed.
QString firstExecArgument(const QString& exec) {
    // Inside quotes a backslash takes the next character literally; outside them a space ends the
    // argument, so "\"/opt/my app/q\" --minimized" gives /opt/my app/q.
    QString argument;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                argument += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                argument += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(' ')) {
            break;
        } else {
            argument += c;
        }
    }
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

class LinuxAutoStartBackend final : public AutoStartBackend {
public:
    LinuxAutoStartBackend(QString executablePath, QString autostartDir)
        : _executablePath(std::move(executablePath))
        , _autostartDir(std::move(autostartDir)) {}

    // An entry that points at another copy of the program counts as not registered.
    QCoro::Task<bool> isRegistered() override {
        migrateOldEntry();
        const Entry entry = readEntry();
        co_return entry.exists && !entry.disabled && entry.runsThisProgram;
    }

    QCoro::Task<bool> registerAutoStart() override {
        migrateOldEntry();
        // The user turned it off in the desktop's settings: that choice stands, as on Windows.
        if (readEntry().disabled) {
            co_return false;
        }
        // An existing enabled entry is rewritten, which also updates its Exec path to the current
        // executable.
        co_return writeEntry();
    }

    QCoro::Task<> cleanOldEntries() override {
        migrateOldEntry();
        co_return;
    }

private:
    // The entry of an earlier version takes the new name, the user's "off" with it.
    void migrateOldEntry() {
        const QString old = QDir(_autostartDir).filePath(oldEntryName);
        // The move happens only when the old file exists, the new one does not, and the rename
        // succeeds; otherwise nothing changes.
        if (!QFile::exists(old) || QFile::exists(entryPath()) || !QFile::rename(old, entryPath())) {
            return;
        }
        // An enabled entry is rewritten so its content matches what writeEntry produces; a
        // disabled one keeps its content, so the user's "off" survives.
        if (!readEntry().disabled) {
            writeEntry();
        }
    }

    bool writeEntry() {
        // Creates the whole directory chain; failing that, registration reports false.
        if (!QDir().mkpath(_autostartDir)) {
            return false;
        }
        QSaveFile file(entryPath());
        // A desktop entry ends its lines with "\n" whatever system writes it.
        if (!file.open(QIODevice::WriteOnly)) {
            return false;
        }
        const QString content =
            QStringLiteral("[Desktop Entry]\n"
                           "Type=Application\n"
                           "Name=Quelmar Desktop\n"
                           "Comment=Lets the Quelmar phone app shut down, restart or suspend "
                           "this computer\n"
                           "Exec=") +
            desktopExecArgument(_executablePath) +
            QStringLiteral(" --minimized\n"
                           "Icon=app.quelmar.QuelmarDesktop\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n");
        file.write(content.toUtf8());
        // The file is replaced only if every write succeeded, so a failed write leaves the earlier
        // entry in place.
        return file.commit();
    }
    struct Entry {
        bool exists = false;
        bool disabled = false;
        bool runsThisProgram = false;
    };

    Entry readEntry() const {
        QFile file(entryPath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return {};
        }
        // Only `exists` is set here; a file that cannot be opened leaves all three flags false.
        Entry entry{true};
        bool inEntry = false;
        QString exec;
        for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            // Only keys inside [Desktop Entry] count, so an Exec line in another group such as a
            // desktop action is ignored.
            if (line.startsWith(QLatin1Char('['))) {
                inEntry = line == QStringLiteral("[Desktop Entry]");
                continue;
            }
            if (!inEntry) {
                continue;
            }
            // The key ends at the first '=', and section 1 onward keeps any further '=' in the
            // value; a line without '=' gets an empty value.
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            const QString value = unescapeValue(line.section(QLatin1Char('='), 1).trimmed());
            // Either key disables the entry, whatever the other says; if Exec appears twice, the
            // later line wins.
            if ((key == QStringLiteral("Hidden") && value == QStringLiteral("true")) ||
                (key == QStringLiteral("X-GNOME-Autostart-enabled") && value == QStringLiteral("false"))) {
                entry.disabled = true;
            } else if (key == QStringLiteral("Exec")) {
                exec = value;
            }
        }
        // A missing Exec gives an empty argument, which matches no non-empty executable path.
        entry.runsThisProgram = firstExecArgument(exec) == _executablePath;
        return entry;
    }

    QString entryPath() const { return QDir(_autostartDir).filePath(entryName); }

    QString _executablePath;
    QString _autostartDir;
};
} // namespace

// Trace for /opt/a$b: the '$' needs quotes, giving "\"/opt/a\$b\"", and the backslash doubling
// below turns that into "\"/opt/a\\$b\""; reading it back, unescapeValue and firstExecArgument
// restore /opt/a$b.
QString desktopExecArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || reserved.contains(c);
    }
    QString quoted;
    if (needsQuotes) {
        quoted += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\')) {
                quoted += QLatin1Char('\\');
            }
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    // Field codes start with %, and the string escapes of the file apply on top of the quoting.
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Runs after the quoting, so the backslashes that the quoting added are doubled too.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

QString defaultAutostartDir() {
    // The user's XDG configuration folder (typically ~/.config) with "/autostart" appended.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

std::unique_ptr<AutoStartBackend> makeLinuxAutoStartBackend(QString executablePath, QString autostartDir) {
    return std::make_unique<LinuxAutoStartBackend>(std::move(executablePath), std::move(autostartDir));
}

} // namespace quelmar
