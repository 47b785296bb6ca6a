/*
 * Tests CommandService's power actions against a fake process runner, then QProcessRunner against
 * real programs. A parameter table pairs each system's command set with the exact program and
 * argument list it must start, the warning it announces first, and the error prefix it logs when
 * the start fails. Each case runs through the execute helper and runTask. Further tests cover
 * repeated requests, the dry-run runner, and QProcessRunner's detached start and run results,
 * using harmless programs chosen per platform.
 */
#include "fakes.h"
#include "run_task.h"

#include "platform/dry_run_process_runner.h"
#include "services/command_service.h"

#include <gtest/gtest.h>

using namespace testsupport;
using bedrock::LogLevel;
using quelmar::CommandService;

namespace {

enum class Operation { shutdown, restart, sleep };

// Maps the test's Operation onto the matching coroutine; sleep breaks out of the switch, so every
// path still returns a task.
QCoro::Task<bool> execute(CommandService& service, Operation operation) {
    switch (operation) {
    case Operation::shutdown:
        return service.executeShutdown();
    case Operation::restart:
        return service.executeRestart();
    case Operation::sleep:
        break;
    }
    return service.executeSleep();
}

// One row of the power table: windows picks makeWindowsPowerCommands over the Linux set, and
// program is the exact program with separate arguments. announcement is the warning logged first,
// and failureText is the prefix to which the runner's error text is appended.
struct CommandCase {
    const char* name;
    bool windows;
    Operation operation;
    StartedProgram program;
    QString announcement;
    QString failureText;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<CommandCase> cases = {
    {"windows_shutdown",
     true,
     Operation::shutdown,
     {"shutdown", {"/s", "/f", "/t", "0"}},
     QStringLiteral("⏻ Executing SHUTDOWN"),
     QStringLiteral("❌ Error executing shutdown: ")},
    {"windows_restart",
     true,
     Operation::restart,
     {"shutdown", {"/r", "/f", "/t", "0"}},
     QStringLiteral("🔄 Executing RESTART"),
     QStringLiteral("❌ Error executing restart: ")},
    {"windows_sleep",
     true,
     Operation::sleep,
     {"rundll32.exe", {"powrprof.dll,SetSuspendState", "0,0,0"}},
     QStringLiteral("😴 Executing SLEEP"),
     QStringLiteral("❌ Error executing sleep: ")},
    {"linux_shutdown",
     false,
     Operation::shutdown,
     {"systemctl", {"poweroff"}},
     QStringLiteral("⏻ Executing SHUTDOWN"),
     QStringLiteral("❌ Error executing shutdown: ")},
    {"linux_restart",
     false,
     Operation::restart,
     {"systemctl", {"reboot"}},
     QStringLiteral("🔄 Executing RESTART"),
     QStringLiteral("❌ Error executing restart: ")},
    {"linux_sleep",
     false,
     Operation::sleep,
     {"systemctl", {"suspend"}},
     QStringLiteral("😴 Executing SLEEP"),
     QStringLiteral("❌ Error executing sleep: ")},
};

// Each test builds a fresh service on the fixture's logger and runner, so started programs and log
// records start empty in every case.
class PowerCommand : public ::testing::TestWithParam<CommandCase> {
protected:
    CommandService makeService() {
        const CommandCase& c = GetParam();
        return CommandService(logger, runner,
                              c.windows ? quelmar::makeWindowsPowerCommands()
                                        : quelmar::makeLinuxPowerCommands());
    }

    // logger must be declared before log, because members are built in declaration order and
    // LogCapture attaches to it.
    bedrock::LoggerService logger;
    LogCapture log{logger};
    FakeProcessRunner runner;
};

TEST_P(PowerCommand, StartsTheProgramWithSeparateArguments) {
    CommandService service = makeService();
    EXPECT_TRUE(runTask(execute(service, GetParam().operation)));
    // Program and arguments are compared as a list, so the arguments must reach the runner
    // separately, never as one joined command line.
    EXPECT_EQ(runner.started, std::vector{GetParam().program});
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].message, GetParam().announcement);
    EXPECT_EQ(log.records[0].level, LogLevel::warning);
    EXPECT_EQ(log.records[0].tag, "CommandService");
}

TEST_P(PowerCommand, AStartThatFailsIsLoggedAndReturnsFalse) {
    // With failure set, the runner's start fails with this text. The announcement is still logged
    // first, so the error is the second record.
    runner.failure = "program not found";
    CommandService service = makeService();
    EXPECT_FALSE(runTask(execute(service, GetParam().operation)));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[1].message, GetParam().failureText + "program not found");
    EXPECT_EQ(log.records[1].level, LogLevel::error);
}

// Names each instance after its case, giving test names that end in, for example, windows_sleep.
INSTANTIATE_TEST_SUITE_P(BothSystems, PowerCommand, ::testing::ValuesIn(cases),
                         [](const auto& param) { return std::string(param.param.name); });

// Each request starts its own process and logs its own announcement; a repeat is not collapsed
// into one.
TEST(CommandService, TwoRequestsStartTwoProcesses) {
    bedrock::LoggerService logger;
    LogCapture log(logger);
    FakeProcessRunner runner;
    CommandService service(logger, runner, quelmar::makeLinuxPowerCommands());
    EXPECT_TRUE(runTask(service.executeRestart()));
    EXPECT_TRUE(runTask(service.executeRestart()));
    EXPECT_EQ(runner.started.size(), 2u);
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("🔄 Executing RESTART"), QStringLiteral("🔄 Executing RESTART")}));
}

// The dry-run runner logs the program and its arguments joined by spaces, then reports success
// without starting anything.
TEST(CommandService, DryRunLogsTheExactCallAndStartsNothing) {
    bedrock::LoggerService logger;
    LogCapture log(logger);
    quelmar::DryRunProcessRunner dryRun(logger);
    CommandService service(logger, dryRun, quelmar::makeWindowsPowerCommands());
    EXPECT_TRUE(runTask(service.executeSleep()));
    EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("😴 Executing SLEEP"),
                                           QStringLiteral("🧪 Dry run: would start rundll32.exe "
                                                          "powrprof.dll,SetSuspendState 0,0,0")}));
}

// A program that cannot be found gives started false and an error text that contains the program's
// name.
TEST(QProcessRunner, MissingProgramFailsWithItsName) {
    quelmar::QProcessRunner runner;
    const auto result = runTask(runner.startDetached("quelmar-no-such-program", {}));
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.error.contains("quelmar-no-such-program"));
}

// Harmless programs every system has.
#ifdef Q_OS_WIN
const QString quietProgram = "cmd.exe";
const QStringList quietArguments{"/c", "exit 0"};
const QString echoProgram = "cmd.exe";
const QStringList echoArguments{"/c", "echo hello world"};
// cmd's echo ends its output with CRLF, hence the different expected text on each platform.
const QString echoed = "hello world\r\n";
const QString failingProgram = "cmd.exe";
const QStringList failingArguments{"/c", "exit 3"};
#else
const QString quietProgram = "true";
const QStringList quietArguments{};
const QString echoProgram = "echo";
const QStringList echoArguments{"hello world"};
const QString echoed = "hello world\n";
// Both shells exit with code 3 here, which run must report as exitCode.
const QString failingProgram = "sh";
const QStringList failingArguments{"-c", "exit 3"};
#endif

TEST(QProcessRunner, StartsAHarmlessProgramDetached) {
    quelmar::QProcessRunner runner;
    const auto result = runTask(runner.startDetached(quietProgram, quietArguments));
    EXPECT_TRUE(result.started) << result.error.toStdString();
}

} // namespace

namespace {

// Unlike startDetached, run reports the exit code and captured standard output; a missing program
// shows as started false.
TEST(QProcessRunner, RunGivesExitCodeAndOutput) {
    quelmar::QProcessRunner runner;
    const auto result = runTask(runner.run(echoProgram, echoArguments));
    EXPECT_TRUE(result.started) << result.error.toStdString();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, echoed);
    const auto failed = runTask(runner.run(failingProgram, failingArguments));
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_FALSE(runTask(runner.run("quelmar-no-such-program", {})).started);
}

} // namespace
