#include "fakes.h"
#include "run_task.h"

#include "bedrock/channels/channel_registry.h"
#include "bedrock/cloud/cloud_app.h"
#include "bedrock/di/configure_bedrock_dependencies.h"
#include "bedrock/di/service_locator.h"
#include "bedrock/locales/app_locales.h"
#include "bedrock/services/firebase_service.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/services/navigation_mode_service.h"
#include "bedrock/services/remote_config_service.h"
#include "bedrock/storage/preferences_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bedrock;
using testsupport::runTask;

namespace {

class FixedOptions final : public FirebaseOptionsProvider {
public:
    explicit FixedOptions(FirebaseOptions value)
        : _value(std::move(value)) {}
    FirebaseOptions options() const override { return _value; }

private:
    FirebaseOptions _value;
};

const FirebaseOptions validOptions{"AIzaSyA1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q",
                                   "1:123456789012:web:0a1b2c3d4e5f60718293a4",
                                   "123456789012",
                                   "quelmar-desktop-1",
                                   "quelmar-desktop-1.firebaseapp.com",
                                   "quelmar-desktop-1.firebasestorage.app",
                                   "G-ABCDEF1234"};

class BedrockDependencies : public ::testing::Test {
protected:
    void SetUp() override {
        locator.reset();
        CloudApp::resetForTests();
        BedrockConfig config{std::make_shared<FixedOptions>(options),
                             AppLocales::locales(),
                             {"en", {}, {}},
                             "assets/translations",
                             dir.filePath("settings.json")};
        runTask(configureBedrockDependencies(config, locator));
    }
    void TearDown() override { locator.reset(); }

    FirebaseOptions options = validOptions;
    QTemporaryDir dir;
    ServiceLocator locator;
};

TEST_F(BedrockDependencies, RegistersEverythingLazilyExceptStoreAndNavigation) {
    EXPECT_TRUE(locator.isCreated<PreferencesStore>());
    EXPECT_TRUE(locator.isCreated<NavigationModeService>());
    EXPECT_TRUE(locator.isCreated<LoggerService>());
    for (bool created :
         {locator.isCreated<FirebaseService>(), locator.isCreated<FirebaseCrashlyticsService>(),
          locator.isCreated<RemoteConfigService>(), locator.isCreated<GuidesService>(),
          locator.isCreated<LocalizationService>()}) {
        EXPECT_FALSE(created);
    }
    EXPECT_EQ(&locator.get<LoggerService>(), &locator.get<LoggerService>());
    EXPECT_THROW(locator.get<QString>(), std::logic_error);
}

TEST_F(BedrockDependencies, GuidesServiceBringsRemoteConfigAlong) {
    locator.get<GuidesService>();
    EXPECT_TRUE(locator.isCreated<RemoteConfigService>());
}

TEST_F(BedrockDependencies, NavigationModeFallsBackWithoutANativeSide) {
    EXPECT_EQ(locator.get<NavigationModeService>().mode(), NavigationMode::threeButton);
    LoggerService logger;
    testsupport::LogCapture log(logger);
    auto service = runTask(NavigationModeService::setup(logger, ChannelRegistry::instance()));
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral(
                               "Error detecting navigation mode: PlatformException(channel-error, Unable to "
                               "establish connection on channel: \"quelmar.channel.bedrock."
                               "NavigationModeAPI.getNavigationMode\"., null)"),
                           QStringLiteral("✅ Navigation Mode Service initialized")}));
    EXPECT_EQ(log.records[0].tag, "Navigation Mode Service");
    EXPECT_EQ(log.records[0].level, LogLevel::info);
}

TEST(NavigationModeAPI, ReplyListRules) {
    ChannelRegistry channels;
    NavigationModeAPI api(channels);
    const struct {
        QVariantList reply;
        std::optional<NavigationMode> mode;
        QString code;
        QString message;
    } cases[] = {{{QVariant(2)}, NavigationMode::gesture, {}, {}},
                 {{QVariant("E"), QVariant("msg"), QVariant()}, std::nullopt, "E", "msg"},
                 {{QVariant()},
                  std::nullopt,
                  "null-error",
                  "Host platform returned null value for non-null return value."}};
    for (const auto& c : cases) {
        channels.setHandler(api.channelName(), [&](const QVariantList&) { return std::optional(c.reply); });
        try {
            EXPECT_EQ(runTask(api.getNavigationMode()), c.mode);
        } catch (const PlatformException& error) {
            EXPECT_FALSE(c.mode);
            EXPECT_EQ(error.code, c.code);
            EXPECT_EQ(error.message, c.message);
        }
    }
}

TEST_F(BedrockDependencies, CloudAndSubstituteServices) {
#ifdef Q_OS_WIN
    const QString system = QStringLiteral("windows");
#else
    const QString system = QStringLiteral("linux");
#endif
    auto& logger = locator.get<LoggerService>();
    testsupport::LogCapture log(logger);
    runTask(locator.get<FirebaseService>().init());
    EXPECT_EQ(CloudApp::defaultApp(), validOptions);
    runTask(locator.get<FirebaseCrashlyticsService>().init());
    runTask(locator.get<RemoteConfigService>().init());
    EXPECT_EQ(locator.get<RemoteConfigService>().getString(""), "");
    EXPECT_EQ(locator.get<RemoteConfigService>().getString("docs"), "");
    runTask(locator.get<GuidesService>().init());
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("✅ Firebase Service initialized"),
                           QStringLiteral("⚠️ Crashlytics not supported on ") + system,
                           QStringLiteral("⚠️ Remote Config not supported on ") + system,
                           QStringLiteral("⚠️ Remote config not available, returning empty string"),
                           QStringLiteral("⚠️ Remote config not available, returning empty string"),
                           QStringLiteral("✅ Guides Service initialized")}));
}

TEST(CloudApp, MissingOrMalformedOptionsAreNamed) {
    CloudApp::resetForTests();
    FirebaseOptions options = validOptions;
    options.apiKey.clear();
    options.appId = "1:999:web:abc";
    try {
        CloudApp::initializeDefault(options);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid cloud options: apiKey is missing, appId is malformed");
    }
    EXPECT_FALSE(CloudApp::defaultApp());
}

} // namespace
