/*
 * Checks the settings and theme services against a preferences file in a temporary directory, and
 * the settings bloc built on both. The fixture gives both services the same store and logger, so a
 * value written through one is read by the other, and the log capture records every message they
 * emit. Tests run each asynchronous call to completion with runTask and flush queued bloc events
 * with deliverQueued before reading state.
 */
#include "fakes.h"
#include "run_task.h"

#include "bedrock/storage/preferences_store.h"
#include "bloc/settings/settings_bloc.h"
#include "services/settings_service.h"
#include "services/theme_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace quelmar;
using testsupport::runTask;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The store is loaded before any test body runs, so each test starts from the file's contents;
    // in a new temporary directory that means default values.
    SettingsTest() { store.load(); }

    // Lets UnchangedValuesAreNotWritten show that setting values equal to the current ones wrote
    // nothing to disk.
    bool fileExists() const { return QFile::exists(store.filePath()); }

    // Declaration order is construction order: the directory must exist before the store takes a
    // path in it, and the logger before the capture and the services that use it. Destruction runs
    // in reverse.
    QTemporaryDir dir;
    bedrock::LoggerService logger;
    testsupport::LogCapture log{logger};
    bedrock::PreferencesStore store{dir.filePath("settings.json")};
    SettingsService settings{logger, store};
    ThemeService theme{logger, store};
};

TEST_F(SettingsTest, EmptyStoreDefaults) {
    EXPECT_EQ(settings.port(), 8081);
    EXPECT_FALSE(settings.migrationPopupShown());
    EXPECT_EQ(theme.themeMode(), ThemeMode::light);
}

// Boundaries on both sides of the range 1 to 65535, plus a negative value; each invalid port must
// throw, keep the previous port and log exactly one error.
TEST_F(SettingsTest, PortValidationAtTheEdges) {
    const struct {
        int port;
        bool valid;
    } cases[] = {{0, false}, {1, true}, {65535, true}, {65536, false}, {-5, false}};
    for (const auto& c : cases) {
        // Cleared on each case so the single-message checks count only this iteration's records.
        log.records.clear();
        if (c.valid) {
            EXPECT_NO_THROW(runTask(settings.setPort(c.port))) << c.port;
            EXPECT_EQ(settings.port(), c.port);
            EXPECT_EQ(log.messages(), QStringList{QStringLiteral("🔌 Port changed to: %1").arg(c.port)});
            continue;
        }
        // Valid cases earlier in the array have already changed the port, so the comparison uses
        // the value current before this attempt: 0 compares with 8081, but 65536 and -5 compare
        // with 65535.
        const int before = settings.port();
        try {
            runTask(settings.setPort(c.port));
            // Reached only if setPort did not throw.
            ADD_FAILURE() << "no error for " << c.port;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Port must be between 1 and 65535");
        }
        EXPECT_EQ(settings.port(), before);
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].message, QStringLiteral("❌ Invalid port: %1").arg(c.port));
        EXPECT_EQ(log.records[0].level, bedrock::LogLevel::error);
    }
}

// A stored value outside the range reads back as 8081 after init, with a warning as the first
// record; for example, 70000 gives a warning naming 70000, and port() returns 8081.
TEST_F(SettingsTest, AStoredPortOutOfRangeReadsAsTheDefaultWithAWarning) {
    for (const int stored : {70000, 0, -5}) {
        // Written straight into the store, bypassing setPort's validation, so the file holds a bad
        // value.
        runTask(store.setInt("server_port", stored));
        log.records.clear();
        runTask(settings.init());
        EXPECT_EQ(settings.port(), 8081) << stored;
        ASSERT_FALSE(log.records.empty());
        EXPECT_EQ(log.records[0].message,
                  QStringLiteral("⚠️ Stored port %1 is out of range (1-65535); using 8081").arg(stored));
        EXPECT_EQ(log.records[0].level, bedrock::LogLevel::warning);
    }
}

// Setting the values a fresh store already reports (8081 and light) neither creates the file nor
// logs; only a real change, to system, is stored and logged.
TEST_F(SettingsTest, UnchangedValuesAreNotWritten) {
    runTask(settings.setPort(8081));
    runTask(theme.setThemeMode(ThemeMode::light));
    EXPECT_FALSE(fileExists());
    EXPECT_TRUE(log.records.empty());

    runTask(theme.setThemeMode(ThemeMode::system));
    EXPECT_EQ(store.getString("theme_mode"), "system");
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("🎨 Theme changed to: system")});
}

// Theme text matching is case sensitive: "Dark" and an unknown word both fall back to light.
TEST_F(SettingsTest, StoredThemeTexts) {
    const struct {
        const char* stored;
        ThemeMode mode;
    } cases[] = {{"dark", ThemeMode::dark},
                 {"system", ThemeMode::system},
                 {"light", ThemeMode::light},
                 {"Dark", ThemeMode::light},
                 {"blue", ThemeMode::light}};
    for (const auto& c : cases) {
        runTask(store.setString("theme_mode", c.stored));
        // Read right after each write with no reload, so themeMode reflects the store's current
        // value.
        EXPECT_EQ(theme.themeMode(), c.mode) << c.stored;
    }
}

TEST_F(SettingsTest, MigrationFlagIsWrittenTrue) {
    runTask(settings.setMigrationPopupShown());
    EXPECT_TRUE(settings.migrationPopupShown());
    EXPECT_EQ(store.getBool("migration_popup_shown"), true);
}

// Before loading, the bloc holds a placeholder state of system theme, port 8081 and loading.
// OnLoadSettings replaces it with the stored dark and 9000 and publishes once, and each later
// change publishes once more, so two changes bring the count to 3. Repeating the current port
// publishes and logs nothing.
TEST_F(SettingsTest, BlocLoadsThenFollowsChanges) {
    runTask(store.setString("theme_mode", "dark"));
    runTask(store.setInt("server_port", 9000));
    SettingsBloc bloc(settings, theme);
    int published = 0;
    QObject::connect(&bloc, &SettingsBloc::stateChanged, [&] { ++published; });
    EXPECT_EQ(bloc.state(), (SettingsState{ThemeMode::system, 8081, true}));

    bloc.add(OnLoadSettings{});
    testsupport::deliverQueued();
    EXPECT_EQ(bloc.state(), (SettingsState{ThemeMode::dark, 9000, false}));
    EXPECT_EQ(published, 1);

    bloc.add(OnChangePort{9100});
    bloc.add(OnChangeTheme{ThemeMode::light});
    testsupport::deliverQueued();
    EXPECT_EQ(bloc.state(), (SettingsState{ThemeMode::light, 9100, false}));
    EXPECT_EQ(published, 3);
    EXPECT_EQ(settings.port(), 9100);
    EXPECT_EQ(theme.themeMode(), ThemeMode::light);

    log.records.clear();
    bloc.add(OnChangePort{9100});
    testsupport::deliverQueued();
    EXPECT_EQ(published, 3);
    EXPECT_TRUE(log.records.empty());
}

TEST_F(SettingsTest, BlocOnFreshInstallLoadsLight) {
    SettingsBloc bloc(settings, theme);
    bloc.add(OnLoadSettings{});
    testsupport::deliverQueued();
    EXPECT_EQ(bloc.state(), (SettingsState{ThemeMode::light, 8081, false}));
}

// An invalid port still goes into the bloc state as 0, while the service keeps 8081 and the thrown
// message reaches the unhandled-error sink.
TEST_F(SettingsTest, BlocInvalidPortKeepsTheRequestedPortAndReportsTheError) {
    QStringList unhandled;
    bedrock::setUnhandledErrorSink([&](const QString& error, const QString&) { unhandled << error; });
    SettingsBloc bloc(settings, theme);
    bloc.add(OnChangePort{0});
    testsupport::deliverQueued();
    // The sink is reset before the assertions so it never keeps a lambda that refers to this
    // test's local list.
    bedrock::setUnhandledErrorSink({});
    EXPECT_EQ(bloc.state().port, 0);
    EXPECT_EQ(settings.port(), 8081);
    EXPECT_EQ(unhandled, QStringList{"Port must be between 1 and 65535"});
}

// Events added after close are dropped, so the state keeps isLoading from its initial placeholder.
TEST_F(SettingsTest, ClosedBlocIgnoresEvents) {
    SettingsBloc bloc(settings, theme);
    runTask(bloc.close());
    bloc.add(OnLoadSettings{});
    testsupport::deliverQueued();
    EXPECT_TRUE(bloc.state().isLoading);
}

} // namespace
