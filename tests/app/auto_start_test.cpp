/*
 * Tests AutoStartService with its Windows and Linux backends. The Windows cases use a fake process
 * runner: each test queues exit codes in runner.results, runs init or enable through runTask, and
 * checks the exact reg commands recorded in runner.ran along with the enabled state and log lines.
 * One Windows-only test drives the system's reg through Wine's prefix. The Linux cases write
 * desktop entries into a temporary folder and read them back, and desktopExecArgument's quoting is
 * checked both by table and by a round trip through a written entry.
 */
#include "fakes.h"
#include "run_task.h"

#include "platform.h"
#include "platform/process_runner.h"
#include "services/auto_start_service.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quelmar;
using namespace testsupport;

namespace {

const QString runKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const QString approvedKey =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
const QString exe = "C:\\Program Files\\Quelmar Desktop\\quelmar_desktop.exe";

// The eight deletions enable is expected to issue first: each of four names under each of the two
// keys, name by name, in exactly this order.
std::vector<StartedProgram> cleanUp() {
    std::vector<StartedProgram> calls;
    for (const char* name : {"Quelmar", "Quelmar Desktop", "QuelmarDesktop", "quelmar_desktop"}) {
        for (const QString& key : {runKey, approvedKey}) {
            calls.push_back({"reg", {"delete", key, "/v", name, "/f"}});
        }
    }
    return calls;
}

// A result carrying only the given exit code, with empty output.
ProcessResult exitCode(int code) {
    return {true, code, {}, {}};
}

class WindowsAutoStart : public ::testing::Test {
protected:
    AutoStartService makeService(const QString& path = exe) {
        return AutoStartService(logger, makeWindowsAutoStartBackend(runner, path), path);
    }

    // Declared before log because members are built in declaration order and the capture is built
    // from this logger.
    bedrock::LoggerService logger;
    LogCapture log{logger};
    FakeProcessRunner runner;
};

TEST_F(WindowsAutoStart, FreshInstallThenEnable) {
    AutoStartService service = makeService();
    // One queued result for init's single query; exit code 1 there means the value is absent, so
    // the service starts disabled.
    runner.results = {exitCode(1)};
    runTask(service.init());
    EXPECT_FALSE(service.isEnabled());
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral("✅ AutoStartService initialized (auto-start: disabled)")});
    EXPECT_EQ(runner.ran, (std::vector<StartedProgram>{{"reg", {"query", runKey, "/v", "quelmar_desktop"}}}));

    runner.ran.clear();
    // Eight failures for the deletions (no old values present), then success for each of the two
    // adds: first the Run value, then its approval.
    runner.results = std::vector<ProcessResult>(8, exitCode(1));
    runner.results.push_back(exitCode(0));
    runner.results.push_back(exitCode(0));
    EXPECT_TRUE(runTask(service.enable()));
    EXPECT_TRUE(service.isEnabled());
    std::vector<StartedProgram> expected = cleanUp();
    // The path is quoted because it contains spaces, and --minimized follows it.
    expected.push_back({"reg",
                        {"add", runKey, "/v", "quelmar_desktop", "/t", "REG_SZ", "/d",
                         "\"" + exe + "\" --minimized", "/f"}});
    expected.push_back({"reg",
                        {"add", approvedKey, "/v", "quelmar_desktop", "/t", "REG_BINARY", "/d",
                         "020000000000000000000000", "/f"}});
    EXPECT_EQ(runner.ran, expected);
    EXPECT_EQ(log.messages().last(), QStringLiteral("🚀 Auto-start enabled"));
}

TEST_F(WindowsAutoStart, AFailingAddWritesNoApproval) {
    AutoStartService service = makeService();
    runner.results = {exitCode(1)};
    runTask(service.init());
    runner.ran.clear();
    runner.results = std::vector<ProcessResult>(8, exitCode(1));
    // The Run add fails with code 5; nine recorded commands show that the approval add was never
    // attempted.
    runner.results.push_back(exitCode(5));
    EXPECT_FALSE(runTask(service.enable()));
    EXPECT_FALSE(service.isEnabled());
    EXPECT_EQ(runner.ran.size(), 9u);
    EXPECT_NE(log.messages().last(), QStringLiteral("🚀 Auto-start enabled"));
}

TEST_F(WindowsAutoStart, PackagedInstallOnlyCleansUp) {
    // A path under Program Files\WindowsApps counts as packaged: init only runs the eight
    // deletions, queries nothing and reports enabled, and enable runs no command.
    const QString packaged = "C:\\Program Files\\WindowsApps\\Quelmar_2.1.1\\quelmar_desktop.exe";
    AutoStartService service = makeService(packaged);
    runner.results = std::vector<ProcessResult>(8, exitCode(1));
    runTask(service.init());
    EXPECT_TRUE(service.isEnabled());
    EXPECT_EQ(runner.ran, cleanUp());
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral("✅ AutoStartService initialized (MSIX startup task)")});
    runner.ran.clear();
    EXPECT_TRUE(runTask(service.enable()));
    EXPECT_TRUE(runner.ran.empty());

    // This lower-case path directly under C: is not treated as packaged: init runs the single
    // query.
    AutoStartService lowerCase = makeService("C:\\windowsapps\\quelmar_desktop.exe");
    runner.results = {exitCode(0)};
    runTask(lowerCase.init());
    EXPECT_EQ(runner.ran.size(), 1u);
    EXPECT_EQ(runner.ran[0].arguments[0], "query");
}

TEST_F(WindowsAutoStart, RegMissing) {
    AutoStartService service = makeService();
    // With nothing queued in runner.results, init reports disabled and enable fails, and the
    // service stays disabled.
    runTask(service.init());
    EXPECT_FALSE(service.isEnabled());
    EXPECT_FALSE(runTask(service.enable()));
    EXPECT_FALSE(service.isEnabled());
}

#ifdef Q_OS_WIN
// The same forms through the system's own reg.exe, and read back the same way. Only in Wine's
// throwaway prefix: on a real machine this would be the user's own Run key.
TEST(WindowsRegistry, TheRunValueIsWrittenApprovedAndReadBack) {
    if (!underWine()) {
        GTEST_SKIP() << "writes the user's own Run key: runs in Wine's test prefix only";
    }
    QProcessRunner reg;
    const auto value = [&reg](const QString& key, const QString& name) {
        return runTask(reg.run("reg", {"query", key, "/v", name}));
    };
    // Seeds a value under an old name so the test can check that enable removes it.
    runTask(reg.run("reg", {"add", runKey, "/v", "Quelmar Desktop", "/t", "REG_SZ", "/d", "old", "/f"}));

    bedrock::LoggerService logger;
    AutoStartService service(logger, makeWindowsAutoStartBackend(reg, exe), exe);
    runTask(service.init());
    EXPECT_FALSE(service.isEnabled());
    EXPECT_TRUE(runTask(service.enable()));

    const ProcessResult run = value(runKey, "quelmar_desktop");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.standardOutput.contains(
        QRegularExpression("quelmar_desktop +REG_SZ +\"C:\\\\Program Files\\\\Quelmar "
                           "Desktop\\\\quelmar_desktop\\.exe\" --minimized")))
        << run.standardOutput.toStdString();
    const ProcessResult approved = value(approvedKey, "quelmar_desktop");
    EXPECT_TRUE(approved.standardOutput.contains(QRegularExpression("REG_BINARY +020000000000000000000000")))
        << approved.standardOutput.toStdString();
    // reg query exits non-zero when the value is absent.
    EXPECT_NE(value(runKey, "Quelmar Desktop").exitCode, 0) << "a value of an old name is removed";

    // A fresh service reading the registry shows that the enabled state persists outside the first
    // service.
    AutoStartService restarted(logger, makeWindowsAutoStartBackend(reg, exe), exe);
    runTask(restarted.init());
    EXPECT_TRUE(restarted.isEnabled());
    // Removes both written values so later runs start without them.
    for (const QString& key : {runKey, approvedKey}) {
        runTask(reg.run("reg", {"delete", key, "/v", "quelmar_desktop", "/f"}));
    }
}
#endif

class LinuxAutoStart : public ::testing::Test {
protected:
    QString entryPath() const { return dir.filePath("autostart/app.quelmar.QuelmarDesktop.desktop"); }
    QString readEntry() const {
        QFile file(entryPath());
        // A missing entry reads as an empty string.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    AutoStartService makeService(const QString& path) {
        // The autostart folder lies inside the temporary directory, so no test touches the user's
        // own entries.
        return AutoStartService(logger, makeLinuxAutoStartBackend(path, dir.filePath("autostart")), path);
    }

    QTemporaryDir dir;
    bedrock::LoggerService logger;
    LogCapture log{logger};
};

TEST_F(LinuxAutoStart, EnableWritesAnEntryThatRunsThisProgramMinimized) {
    const QString path = "/opt/Quelmar Desktop/bin/quelmar_desktop";
    AutoStartService service = makeService(path);
    runTask(service.init());
    EXPECT_FALSE(service.isEnabled());
    EXPECT_TRUE(runTask(service.enable()));
    // The Exec path is quoted because it contains a space.
    EXPECT_TRUE(readEntry().contains("\nExec=\"/opt/Quelmar Desktop/bin/quelmar_desktop\" --minimized\n"));
    EXPECT_TRUE(readEntry().startsWith("[Desktop Entry]\nType=Application\n"));

    AutoStartService restarted = makeService(path);
    runTask(restarted.init());
    EXPECT_TRUE(restarted.isEnabled());
    EXPECT_EQ(log.messages().last(), QStringLiteral("✅ AutoStartService initialized (auto-start: enabled)"));

    // An entry written for another executable path does not count: init for a different path
    // reports disabled.
    AutoStartService other = makeService("/usr/bin/quelmar_desktop");
    runTask(other.init());
    EXPECT_FALSE(other.isEnabled());
}

TEST_F(LinuxAutoStart, AnEntryTheUserTurnedOffStaysOff) {
    const QString path = "/usr/bin/quelmar_desktop";
    // Each of these two lines turns an entry off: after it is appended, init reports disabled and
    // enable leaves the file exactly as it was.
    for (const char* disabling : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        // Removed so each pass starts without the previous pass's entry.
        QFile::remove(entryPath());
        AutoStartService service = makeService(path);
        ASSERT_TRUE(runTask(service.enable()));
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(disabling) + "\n");
        file.close();
        const QString turnedOff = readEntry();
        AutoStartService restarted = makeService(path);
        runTask(restarted.init());
        EXPECT_FALSE(restarted.isEnabled()) << disabling;
        // The next server start asks again; the entry must not come back on.
        EXPECT_FALSE(runTask(restarted.enable())) << disabling;
        EXPECT_EQ(readEntry(), turnedOff) << disabling;
        EXPECT_FALSE(restarted.isEnabled()) << disabling;
    }
}

// An earlier version's entry takes the application id's name, keeping what the user chose.
TEST_F(LinuxAutoStart, AnOldEntryIsRenamedAndKeepsTheUsersChoice) {
    const QString path = "/usr/bin/quelmar_desktop";
    const QString old = dir.filePath("autostart/quelmar_desktop.desktop");
    for (const bool turnedOff : {false, true}) {
        QFile::remove(entryPath());
        QDir().mkpath(dir.filePath("autostart"));
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nExec=/usr/bin/quelmar_desktop --minimized\n");
        if (turnedOff) {
            file.write("Hidden=true\n");
        }
        file.close();
        AutoStartService service = makeService(path);
        runTask(service.init());
        // The old file is always gone after init. An enabled old entry is rewritten with current
        // content, which includes the Icon line, while a turned-off one keeps its Hidden line and
        // gets no Icon line.
        EXPECT_FALSE(QFile::exists(old));
        EXPECT_EQ(service.isEnabled(), !turnedOff);
        EXPECT_EQ(readEntry().contains("Icon=app.quelmar.QuelmarDesktop"), !turnedOff);
        EXPECT_EQ(readEntry().contains("Hidden=true"), turnedOff);
    }
}

TEST_F(LinuxAutoStart, AnUnwritableFolderFailsTheRegistration) {
    // A plain file where the folder should be makes creating the autostart folder impossible.
    QFile blocker(dir.filePath("autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AutoStartService service = makeService("/usr/bin/quelmar_desktop");
    runTask(service.init());
    EXPECT_FALSE(runTask(service.enable()));
    EXPECT_FALSE(service.isEnabled());
}

TEST(DesktopExecArgument, QuotingAndEscapes) {
    const struct {
        const char* argument;
        const char* expected;
    } cases[] = {{"/usr/bin/quelmar_desktop", "/usr/bin/quelmar_desktop"},
                 {"/opt/My Apps/q", "\"/opt/My Apps/q\""},
                 {"/opt/a\"b/q", "\"/opt/a\\\\\"b/q\""},
                 {"/opt/50%/q", "/opt/50%%/q"},
                 {"/opt/$HOME/q", "\"/opt/\\\\$HOME/q\""},
                 {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""}};
    for (const auto& c : cases) {
        EXPECT_EQ(desktopExecArgument(c.argument), c.expected) << c.argument;
    }
}

TEST(DesktopExecArgument, RoundTripsThroughTheEntry) {
    QTemporaryDir dir;
    bedrock::LoggerService logger;
    // Each awkward path is written and then must be recognised by isRegistered, so the escaping on
    // write and the parsing on read agree.
    for (const char* path : {"/opt/a\"b $c/q", "/opt/back\\slash dir/q", "/opt/50% off/q"}) {
        auto backend = makeLinuxAutoStartBackend(path, dir.filePath("autostart"));
        ASSERT_TRUE(runTask(backend->registerAutoStart()));
        EXPECT_TRUE(runTask(backend->isRegistered())) << path;
    }
}

} // namespace
