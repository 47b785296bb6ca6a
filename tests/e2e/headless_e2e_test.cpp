/*
 * Runs the built desktop program as a child process in headless dry-run mode and checks from
 * outside what it prints, how it answers loopback phone clients, how it reads or sets aside its
 * settings file, and which exit codes its arguments and signals give. The HeadlessProgram fixture
 * gives each test a temporary home and configuration folder, a free port and the dry-run
 * environment variable. It gathers standard output and error as they arrive, and TearDown kills
 * any program still running. A test must call start before it talks to the port, because start
 * returns only after the program prints that it is waiting for connections. The argument tests at
 * the end build their own QProcess without the fixture.
 */
#include "loopback.h"
#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace testsupport;

namespace {

#ifdef Q_OS_WIN
// The line the program writes to standard error in place of running the power command; the
// shutdown test waits for it in err, so it must match this platform's command exactly.
const QByteArray dryRunShutdown = "Dry run: would start shutdown /s /f /t 0";
#else
const QByteArray dryRunShutdown = "Dry run: would start systemctl poweroff";
#endif

// Windows keeps settings in its known folders, which no environment variable moves, so only
// elsewhere can a test give the program a settings file of its own.
#ifdef Q_OS_WIN
constexpr bool settingsCanBePlaced = false;
#else
constexpr bool settingsCanBePlaced = true;
#endif
// Printed with GTEST_SKIP by the settings tests when settingsCanBePlaced is false.
const char* const settingsSkip =
    "Windows settings cannot be given a private folder (the store is tested on its own)";

// Ends a started program the way a service manager does; Windows has no such request for a
// program without a window, so there it is ended outright.
void endProgram(QProcess& program) {
#ifdef Q_OS_WIN
    program.kill();
#else
    // On Unix terminate sends SIGTERM, which the SIGTERM test expects to end the program with exit
    // code 0.
    program.terminate();
#endif
}

// The built program, headless and always in dry-run mode, on a free loopback port with its own
// configuration folder.
class HeadlessProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary folder must exist before its paths go into the environment; otherwise the
        // program would be pointed at configuration folders that are not there.
        ASSERT_TRUE(home.isValid());
        port = freePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // XDG_CONFIG_HOME and HOME both point into the temporary folder; the settings tests rely
        // on the program reading settingsPath from there.
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("HOME", home.path());
        // Dry run is asked for twice, here and by --dry-run in start, so power commands are only
        // reported.
        env.insert("QUELMAR_DRY_RUN", "1");
        program.setProcessEnvironment(env);
        // Each chunk is joined to the text so far and the whole passes through textOf again, so
        // out and err always hold the complete text that waitForOutput and the line checks search.
        QObject::connect(&program, &QProcess::readyReadStandardOutput,
                         [this] { out = textOf(out + program.readAllStandardOutput()); });
        QObject::connect(&program, &QProcess::readyReadStandardError,
                         [this] { err = textOf(err + program.readAllStandardError()); });
    }

    void TearDown() override {
        // A test that fails before it stops the program leaves it running; killing it here keeps
        // it from holding the port or outliving the test.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    // withPort false leaves --port off so the program takes its port from settings; extra
    // arguments come after the fixed ones, which is why the first output line of the shutdown test
    // ends with --verbose.
    void start(const QStringList& extra = {}, bool withPort = true) {
        QStringList arguments{"--headless", "--dry-run"};
        if (withPort) {
            arguments << "--port" << QString::number(port);
        }
        program.start(QUELMAR_DESKTOP_EXE, arguments + extra);
        ASSERT_TRUE(program.waitForStarted(5000));
        // The program is ready for clients only once this line appears; both streams are printed
        // if it never does within ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return out.contains("Waiting for connections..."); }, 10000))
            << out.toStdString() << err.toStdString();
    }

#ifdef Q_OS_UNIX
    // Never kill(0, ...): that would signal the whole process group, the test runner too.
    void signal(int number) {
        // processId gives 0 when no process is running, so the assertion returns before ::kill
        // could ever get a zero pid.
        const auto pid = static_cast<pid_t>(program.processId());
        ASSERT_GT(pid, 0) << "the program is not running";
        ::kill(pid, number);
    }
#endif

    QString settingsPath() const {
        return home.filePath("config/quelmar_desktop/settings.json");
    }

    void writeSettings(const QByteArray& content) {
        // mkpath creates config/quelmar_desktop under the temporary home, which does not exist
        // before this call.
        QDir().mkpath(QFileInfo(settingsPath()).absolutePath());
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file closes when it goes out of scope, before the test calls start.
        file.write(content);
    }

    bool waitForOutput(const QByteArray& text) {
        // qWaitFor keeps processing events, so out grows through the signal handlers while this
        // lambda polls it.
        return QTest::qWaitFor([&] { return out.contains(text); }, 5000);
    }

    QTemporaryDir home;
    QProcess program;
    QByteArray out;
    QByteArray err;
    // Set by freePort in SetUp; zero before that.
    int port = 0;
};

TEST_F(HeadlessProgram, AnswersAPhoneAndStopsCleanlyOnSigterm) {
    start({"--verbose"});

    PhoneClient check;
    ASSERT_TRUE(check.connectTo(port));
    // A status request gets a single reply and then the server closes the connection, so
    // waitForClosed returns only after everything has arrived.
    check.send("QLMR:2.1.0:status\n");
    ASSERT_TRUE(check.waitForClosed());
    EXPECT_EQ(check.received(), QByteArray("QLMR:online\n"));

    PhoneClient phone;
    ASSERT_TRUE(phone.connectTo(port));
    phone.send("QLMR:2.1.0:subscribe\n");
    // "QLMR:ok\n" is 8 bytes and each "QLMR:heartbeat\n" is 15, so 8 + 2 * 15 = 38 bytes means at
    // least two heartbeats came within four seconds of the subscription.
    ASSERT_TRUE(phone.waitForBytes(8));
    ASSERT_TRUE(phone.waitForBytes(8 + 2 * 15, 4s));
    EXPECT_TRUE(phone.received().startsWith("QLMR:ok\nQLMR:heartbeat\nQLMR:heartbeat\n"));
    // Dropping what has arrived lets the next wait count only the bytes sent in reply to the
    // shutdown request.
    phone.takeReceived();

    phone.send("QLMR:2.1.0:shutdown\n");
    ASSERT_TRUE(phone.waitForBytes(8));
    EXPECT_TRUE(phone.received().startsWith("QLMR:ok\n"));
    EXPECT_TRUE(waitForOutput("[POWER] SHUTDOWN requested by 127.0.0.1"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return err.contains(dryRunShutdown); }, 5000)) << err.toStdString();
    // In dry run the program keeps running after a shutdown request, so the subscribed connection
    // stays open.
    EXPECT_FALSE(phone.closed());

#ifdef Q_OS_UNIX
    signal(SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    // Output written just before exit may not have reached the handler yet, so the rest is read
    // directly.
    out += program.readAllStandardOutput();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(out.contains("Stopping server...\n"));
    EXPECT_TRUE(out.contains("Server stopped\n"));
    // Stopping the server closes the subscribed phone's connection.
    EXPECT_TRUE(phone.waitForClosed());
#endif

    // The start-up lines, what the phone needs, then server lines that read "HH:MM:SS message".
    const QList<QByteArray> lines = out.split('\n');
    // Eight fixed start-up lines come first, then at least one more piece after the last newline.
    ASSERT_GE(lines.size(), 9);
    EXPECT_EQ(lines[0], "🚀 App started with args: [--headless, --dry-run, --port, " +
                            QByteArray::number(port) + ", --verbose]");
    EXPECT_TRUE(lines[1].startsWith("🚀 Runtime args: ["));
    EXPECT_EQ(lines[2], "🚀 Start minimized: false");
    EXPECT_TRUE(lines[3].startsWith("IP address: "));
    EXPECT_TRUE(lines[4].startsWith("MAC address: "));
    EXPECT_EQ(lines[5], "Port: " + QByteArray::number(port));
    EXPECT_TRUE(lines[6].startsWith("VPN: "));
    EXPECT_EQ(lines[7], "🚀 Auto-starting server (minimized)...");
    // From the ninth line on, every non-empty line must start with two-digit hours, minutes and
    // seconds and a space.
    const QRegularExpression shape(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d .+$"));
    for (qsizetype i = 8; i < lines.size(); ++i) {
        if (!lines[i].isEmpty()) {
            EXPECT_TRUE(shape.match(QString::fromUtf8(lines[i])).hasMatch()) << lines[i].toStdString();
        }
    }
    // Service start-up messages go to standard error, not to standard output.
    EXPECT_TRUE(err.contains("🎉 All services initialized"));
    EXPECT_TRUE(err.contains("✅ Firebase Service initialized"))
        << "the shipped cloud options are well-formed";
}

#ifdef Q_OS_UNIX
TEST_F(HeadlessProgram, SigintAlsoStopsWithExitCodeZero) {
    start();
    signal(SIGINT);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    // The final line may still sit unread in the pipe when waitForFinished returns, so both out
    // and the remaining bytes are searched.
    EXPECT_TRUE(out.contains("Server stopped") || program.readAllStandardOutput().contains("Server stopped"));
}
#endif

TEST_F(HeadlessProgram, UsesTheStoredPortAndShowsWhatThePhoneNeeds) {
    if (!settingsCanBePlaced) {
        GTEST_SKIP() << settingsSkip;
    }
    // The stored port is the fixture's free port and start leaves --port off, so the matching
    // "Listening on port" line shows that the stored setting was used.
    writeSettings(QStringLiteral("{\"server_port\": %1}").arg(port).toUtf8());
    start({}, false);
    EXPECT_TRUE(out.contains("Listening on port " + QByteArray::number(port)));
    EXPECT_TRUE(out.contains("IP address: "));
    EXPECT_TRUE(out.contains("MAC address: "));
    EXPECT_TRUE(out.contains("Port: " + QByteArray::number(port) + "\n"));
    EXPECT_TRUE(out.contains("VPN: "));
}

TEST_F(HeadlessProgram, ADamagedSettingsFileNeverStopsTheProgram) {
    if (!settingsCanBePlaced) {
        GTEST_SKIP() << settingsSkip;
    }
    // A truncated JSON object that cannot be parsed.
    writeSettings("{\"server_port\": ");
    start();
    // Exactly one set-aside copy named settings.json.corrupt-* must appear, while start still
    // succeeds on the port given on the command line.
    EXPECT_EQ(QDir(QFileInfo(settingsPath()).absolutePath()).entryList({"settings.json.corrupt-*"}).size(),
              1);
    PhoneClient check;
    ASSERT_TRUE(check.connectTo(port));
    // The plain request without the QLMR prefix gets the plain reply online, and then the
    // connection is closed.
    check.send("checkServerStatus");
    ASSERT_TRUE(check.waitForClosed());
    EXPECT_EQ(check.received(), QByteArray("online"));
}

TEST(HeadlessProgramArguments, AFailedStartEndsWithExitCodeOne) {
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    // Pointing the deployment configuration at a file that does not exist makes start-up fail; the
    // program must end with 1 and name that file in its error output.
    env.insert("QUELMAR_DEPLOYMENT_CONFIG", home.filePath("missing.json"));
    program.setProcessEnvironment(env);
    program.start(QUELMAR_DESKTOP_EXE, {"--headless", "--dry-run", "--port", QString::number(freePort())});
    ASSERT_TRUE(program.waitForFinished(10000)) << "a failed start must end, not hang";
    EXPECT_EQ(program.exitCode(), 1);
    const QByteArray err = textOf(program.readAllStandardError());
    EXPECT_TRUE(err.contains("Quelmar failed to start\n")) << err.toStdString();
    EXPECT_TRUE(err.contains("missing.json")) << err.toStdString();
}

TEST(HeadlessProgramArguments, AnUnknownArgumentIsReportedAndIgnored) {
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    program.setProcessEnvironment(env);
    QByteArray out;
    QObject::connect(&program, &QProcess::readyReadStandardOutput,
                     [&] { out += program.readAllStandardOutput(); });
    program.start(QUELMAR_DESKTOP_EXE,
                  {"--headless", "--dry-run", "--minimized=1", "--port", QString::number(freePort())});
    // The program must reach the ready line despite the unknown argument before it is ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.contains("Waiting for connections..."); }, 10000));
    endProgram(program);
    ASSERT_TRUE(program.waitForFinished(10000));
#ifdef Q_OS_UNIX
    // On Windows endProgram kills the program, so the exit code is checked only on Unix.
    EXPECT_EQ(program.exitCode(), 0);
#endif
    EXPECT_TRUE(
        textOf(program.readAllStandardError()).contains("Ignoring unknown argument: --minimized=1\n"));
}

TEST(HeadlessProgramArguments, InvalidPortIsAnErrorWithExitCodeTwo) {
    QProcess program;
    // 70000 is above 65535, so the program must exit with 2 before it serves anything; for that
    // reason this test sets up no home folder.
    program.start(QUELMAR_DESKTOP_EXE, {"--headless", "--dry-run", "--port", "70000"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("Invalid port"));
}

TEST(HeadlessProgramArguments, VersionAndHelp) {
    QProcess program;
    program.start(QUELMAR_DESKTOP_EXE, {"--version"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    // QUELMAR_VERSION is a string macro, joined with the literals around it at compile time.
    EXPECT_EQ(textOf(program.readAllStandardOutput()), QByteArray("Quelmar Desktop " QUELMAR_VERSION "\n"));

    program.start(QUELMAR_DESKTOP_EXE, {"--help"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(program.readAllStandardOutput().contains("--dry-run"));
}

} // namespace
