/*
 * Exercises application startup: registering services in the locator, running their initialisation
 * in sequence, deciding whether to start minimized, and the bootstrap that creates the window and
 * may start the server. registerAll configures bedrock first and then the app's own services,
 * using the fixture's locator and platform services. StartModes feeds
 * Bootstrap::_checkStartMinimized combinations of its four flag sources. BootstrapTest builds a
 * Bootstrap with a recording window and checks printed lines, window operations and server state.
 */
#include "app_fixture.h"

#include "bedrock/di/configure_bedrock_dependencies.h"
#include "bedrock/locales/app_locales.h"
#include "bedrock/storage/preferences_store.h"
#include "config/desktop_firebase_options_provider.h"
#include "core/bootstrap/bootstrap.h"
#include "core/di/configure_dependencies.h"
#include "core/di/startup_service.h"
#include "services/command_service.h"
#include "services/settings_service.h"
#include "services/tcp_server_service.h"
#include "services/update_service.h"

#include <QFile>
#include <QTest>

using namespace quelmar;
using namespace testsupport;

namespace {

class Startup : public AppFixture {
protected:
    void registerAll() {
        // The preferences path and log sink are read into the bedrock config before the remaining
        // services are moved into configureDependencies, so nothing is read from a moved-from
        // object.
        quelmar::PlatformServices services = platform();
        bedrock::BedrockConfig config{nullptr,
                                      bedrock::AppLocales::locales(),
                                      {"en", {}, {}},
                                      "assets/translations",
                                      services.preferencesPath,
                                      services.logSink};
        // Empty cloud options, so the cloud service's init later fails with every required field
        // reported missing, as the first test expects.
        config.optionsSource = std::make_shared<DesktopFirebaseOptionsProvider>(bedrock::FirebaseOptions{});
        runTask(bedrock::configureBedrockDependencies(config, locator));
        runTask(configureDependencies(locator, std::move(services)));
    }
};

// The tray fake is made to fail, and the empty cloud options fail too. Both errors appear in the
// list at their own place while each later service still initializes, so one failure does not stop
// the sequence.
TEST_F(Startup, ServicesInitialiseInTheirOrderAndFailuresAreContained) {
    tray->failure = "No system tray is available on this desktop";
    registerAll();
    // Before init runs, the update service reports 2.1.0; after StartupService::init it reports
    // 2.1.1.
    EXPECT_EQ(locator.get<UpdateService>().currentVersion(), "2.1.0");
    // Registration records are dropped so only init's output is compared.
    log.clear();
    runTask(StartupService::init(locator));

    QStringList lines;
    for (const auto& record : log) {
        if (record.tag == "StartupService" || record.level == bedrock::LogLevel::success) {
            // Only StartupService lines and success records are kept, and each is cut to its first
            // line, because error records carry more lines after the summary.
            lines << record.message.section('\n', 0, 0);
        }
    }
    EXPECT_EQ(
        lines,
        (QStringList{
            QStringLiteral("✅ Logger Service initialized"), QStringLiteral("🚀 Initializing services..."),
            QStringLiteral("❌ Error initializing: Invalid cloud options: apiKey is missing, "
                           "messagingSenderId is missing, appId is missing, projectId is "
                           "missing, authDomain is missing, storageBucket is missing, "
                           "measurementId is missing"),
            QStringLiteral("✅ Guides Service initialized"),
            QStringLiteral("✅ Localization Service initialized"),
            QStringLiteral("✅ SettingsService initialized"), QStringLiteral("✅ ThemeService initialized"),
            QStringLiteral("✅ VpnService initialized"), QStringLiteral("✅ NetworkInfoService initialized"),
            QStringLiteral("✅ CommandService initialized"), QStringLiteral("✅ TcpServerService initialized"),
            QStringLiteral("❌ Error initializing: No system tray is available on this desktop"),
            QStringLiteral("✅ AutoStartService initialized (auto-start: disabled)"),
            QStringLiteral("✅ UpdateService initialized (v2.1.1)"),
            QStringLiteral("🎉 All services initialized")}));
    const auto trayError = std::find_if(
        log.begin(), log.end(), [](const auto& record) { return record.message.contains("No system tray"); });
    ASSERT_NE(trayError, log.end());
    EXPECT_EQ(trayError->level, bedrock::LogLevel::error);
    // The full tray error record spans more than one line, unlike the summary compared above.
    EXPECT_TRUE(trayError->message.contains('\n'));
    EXPECT_EQ(locator.get<UpdateService>().currentVersion(), "2.1.1");
}

// get returns the same object on repeated calls, and SettingsService already exists after
// registration alone.
TEST_F(Startup, TheRegistryGivesTheSameInstances) {
    registerAll();
    EXPECT_EQ(&locator.get<TcpServerService>(), &locator.get<TcpServerService>());
    EXPECT_EQ(&locator.get<CommandService>(), &locator.get<CommandService>());
    EXPECT_TRUE(locator.isCreated<SettingsService>());
}

// One start-mode case: entry arguments, runtime arguments, an optional environment variable, the
// value the commandLine callback returns, and the expected minimized result.
struct ModeCase {
    const char* name;
    QStringList entryArguments;
    QStringList runtimeArguments;
    std::optional<QString> variable;
    bool commandLine;
    bool minimized;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class StartModes : public ::testing::TestWithParam<ModeCase> {};

// The printed lines are collected but not asserted here; only the returned decision is checked.
TEST_P(StartModes, FourSourcesInOrder) {
    const ModeCase& c = GetParam();
    QStringList printed;
    StartEnvironment environment{c.entryArguments, c.runtimeArguments, c.variable,
                                 [&c] { return c.commandLine; },
                                 [&](const QString& line) { printed << line; }};
    EXPECT_EQ(Bootstrap::_checkStartMinimized(environment), c.minimized);
}

// Only the exact word --minimized counts as an argument, and only lowercase "true" as the
// variable; "True", "1" and "--minimized-later" all give false. When the commandLine callback
// returns true, a runtime argument that only contains the flag inside a path still gives a
// minimized start.
INSTANTIATE_TEST_SUITE_P(
    Sources, StartModes,
    ::testing::Values(
        ModeCase{"argument", {"--minimized"}, {}, std::nullopt, false, true},
        ModeCase{"runtime_argument", {}, {"quelmar_desktop", "--minimized"}, std::nullopt, false, true},
        ModeCase{"variable_true", {}, {}, "true", false, true},
        ModeCase{"variable_capital", {}, {}, "True", false, false},
        ModeCase{"variable_one", {}, {}, "1", false, false},
        ModeCase{"path_contains_flag", {}, {"/opt/x--minimized/quelmar_desktop"}, std::nullopt, true, true},
        ModeCase{"argument_inside_word", {"--minimized-later"}, {}, std::nullopt, false, false},
        ModeCase{"nothing", {}, {}, std::nullopt, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

class BootstrapTest : public AppFixture {
protected:
    // Uses the same list for entry and runtime arguments, with no variable and a commandLine
    // callback that returns false.
    StartEnvironment environment(QStringList arguments) {
        return {arguments, arguments, std::nullopt, [] { return false; },
                [this](const QString& line) { printed << line; }};
    }

    // The Bootstrap is kept in a member so a test can call handleStartupBehavior after init. init
    // receives a factory for the platform services.
    void boot(QStringList arguments) {
        bootstrap = std::make_unique<Bootstrap>(locator, window, environment(arguments));
        runTask(bootstrap->init([this] { return platform(); }));
    }

    // Declared before bootstrap, so it is destroyed after it.
    RecordingWindowManager window;
    std::unique_ptr<Bootstrap> bootstrap;
    QStringList printed;
};

TEST_F(BootstrapTest, MinimizedStartKeepsTheWindowHiddenAndStartsTheServer) {
    {
        // The scoped store writes a free port into config/settings.json under the fixture
        // directory and is destroyed before boot runs.
        bedrock::PreferencesStore store(dir.filePath("config/settings.json"));
        store.load();
        runTask(store.setInt("server_port", freePort()));
    }
    boot({"--minimized"});
    EXPECT_TRUE(bootstrap->startMinimized());
    EXPECT_EQ(printed.mid(0, 3), (QStringList{QStringLiteral("🚀 App started with args: [--minimized]"),
                                              QStringLiteral("🚀 Runtime args: [--minimized]"),
                                              QStringLiteral("🚀 Start minimized: true")}));
    // A minimized start creates the window hidden, at 935x515.
    EXPECT_EQ(window.operations, (QStringList{"hidden 935x515 Quelmar Desktop"}));
    runTask(bootstrap->handleStartupBehavior());
    auto& server = locator.get<TcpServerService>();
    EXPECT_EQ(server.status(), ServerStatus::running);
    EXPECT_EQ(server.port(), locator.get<SettingsService>().port());
    // The third tray entry switches to the stop label once the server runs.
    EXPECT_EQ(tray->labels()[2], "stop=Stop Server");
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(printed.contains(QStringLiteral("🚀 Auto-starting server (minimized)...")));
    // Stopped so the listening socket does not outlive the test.
    runTask(server.stopServer());
}

TEST_F(BootstrapTest, NormalStartShowsTheWindowAndLeavesTheServerStopped) {
    boot({});
    EXPECT_FALSE(bootstrap->startMinimized());
    EXPECT_EQ(window.operations, (QStringList{"visible 935x515 Quelmar Desktop"}));
    runTask(bootstrap->handleStartupBehavior());
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(locator.get<TcpServerService>().status(), ServerStatus::stopped);
}

// Registering auto-start through the Linux backend, without passing --minimized, makes
// handleStartupBehavior print a fallback warning, switch to minimized, hide the window and start
// the server.
TEST_F(BootstrapTest, RegisteredAutoStartTurnsANormalStartIntoAMinimizedOne) {
    auto backend = makeLinuxAutoStartBackend("/opt/quelmar/quelmar_desktop", dir.filePath("autostart"));
    ASSERT_TRUE(runTask(backend->registerAutoStart()));
    {
        bedrock::PreferencesStore store(dir.filePath("config/settings.json"));
        store.load();
        runTask(store.setInt("server_port", freePort()));
    }
    boot({});
    EXPECT_TRUE(window.visible);
    runTask(bootstrap->handleStartupBehavior());
    EXPECT_TRUE(printed.contains(
        QStringLiteral("⚠️ Auto-start enabled but --minimized not detected, applying fallback")));
    EXPECT_TRUE(bootstrap->startMinimized());
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(locator.get<TcpServerService>().status(), ServerStatus::running);
    runTask(locator.get<TcpServerService>().stopServer());
}

// The platform factory throws inside init; the error reaches the caller and TcpServerService is
// left unregistered.
TEST_F(BootstrapTest, AFailingRegistrationLeavesInitForTheFallback) {
    Bootstrap failing(locator, window, environment({}));
    EXPECT_THROW(runTask(failing.init([]() -> PlatformServices {
                     throw std::runtime_error("Deployment configuration missing");
                 })),
                 std::runtime_error);
    EXPECT_FALSE(locator.isRegistered<TcpServerService>());
}

} // namespace
