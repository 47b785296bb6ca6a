/*
 * Checks two things. DocsService builds a docs address from a base URL plus the current locale's
 * language, hands it to a URL opener and logs the outcome. DeploymentConfig::load reads the
 * shipped deployment file and rejects bad files with a runtime_error that names the problem. The
 * fixture wires a real logger, a preferences store in a temporary directory, localization and
 * remote config to a fake opener, and gtest builds a fresh fixture for each test.
 */
#include "fakes.h"
#include "run_task.h"

#include "bedrock/cloud/cloud_app.h"
#include "bedrock/config/assets.h"
#include "bedrock/locales/app_locales.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/services/remote_config_service.h"
#include "bedrock/storage/preferences_store.h"
#include "config/deployment_config.h"
#include "platform/url_opener.h"
#include "services/docs_service.h"
#include "services/peer_policy.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quelmar;
using namespace testsupport;

namespace {

class DocsServiceTest : public ::testing::Test {
protected:
    // Members are constructed in declaration order, so dir must exist before store uses its path,
    // and logger before every service that takes it.
    QTemporaryDir dir;
    bedrock::LoggerService logger;
    LogCapture log{logger};
    bedrock::PreferencesStore store{dir.filePath("settings.json")};
    // Localization starts at "en", which is why the first expected addresses end in /en/.
    bedrock::LocalizationService localization{
        logger, store, bedrock::AppLocales::locales(), {"en", {}, {}}, "assets/translations"};
    bedrock::RemoteConfigService remoteConfig{logger};
    FakeUrlOpener opener;
    // The base URL has no trailing slash; the expected addresses show the service appends
    // "/<language>/" to it.
    DocsService docs{remoteConfig, logger, localization, opener, "https://docs.example.test/docs"};
};

TEST_F(DocsServiceTest, OpensTheIndexOfTheCurrentLanguage) {
    runTask(docs.openDocs());
    EXPECT_EQ(opener.opened, QStringList{"https://docs.example.test/docs/en/"});
    // The expected log begins with the remote config warning about an empty string, then the
    // opening line, so the remote config lookup happens before the address is opened and the base
    // URL is still used.
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("⚠️ Remote config not available, returning empty string"),
                           QStringLiteral("Opening docs in browser: https://docs.example.test/docs/en/")}));

    // Switching to Spanish changes the next address without rebuilding the service, so the
    // language is read on each call.
    runTask(localization.setLocale({"es", {}, {}}));
    runTask(docs.openDocs());
    EXPECT_EQ(opener.opened.last(), "https://docs.example.test/docs/es/");
}

TEST_F(DocsServiceTest, AnAddressThatCannotBeOpenedIsLogged) {
    // With openable false the fake refuses and records nothing in opened, and the failure must be
    // the last record, at error level.
    opener.openable = false;
    runTask(docs.openDocs());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(log.records.back().message, "Failed to open docs URL: https://docs.example.test/docs/en/");
    EXPECT_EQ(log.records.back().level, bedrock::LogLevel::error);
}

TEST(DeploymentConfig, TheShippedFileLoads) {
    // Reads deployment.json from the assets in the build tree, so this test fails if the shipped
    // file stops matching the loader's rules.
    const DeploymentConfig config =
        DeploymentConfig::load(QString::fromUtf8(QUELMAR_BUILD_TREE_ASSETS) + "/config/deployment.json");
    EXPECT_TRUE(config.websiteBaseUrl.startsWith("https://"));
    EXPECT_TRUE(config.docsBaseUrl.endsWith("/docs"));
    EXPECT_FALSE(config.supportEmail.isEmpty());
    // ASSERT stops the test here, so the dereference below never touches an empty optional.
    ASSERT_TRUE(config.allowedPeers);
    EXPECT_EQ(*config.allowedPeers, PeerPolicy::defaultEntries());
    // Shipped limits: 64 unsubscribed connections with 16 per address, and 64 subscribed with 4
    // per address.
    EXPECT_EQ(config.maxUnsubscribedConnections, 64);
    EXPECT_EQ(config.maxUnsubscribedPerAddress, 16);
    EXPECT_EQ(config.maxSubscribedConnections, 64);
    EXPECT_EQ(config.maxSubscribedPerAddress, 4);
    // The shipped placeholders pass the cloud layer's checks: a normal start logs no cloud error.
    EXPECT_NO_THROW(bedrock::CloudApp::initializeDefault(config.cloud));
    // Resetting keeps the cloud app set up here from carrying over into later tests in the same
    // process.
    bedrock::CloudApp::resetForTests();
}

TEST(DeploymentConfig, BadFilesAreClearErrors) {
    QTemporaryDir dir;
    // Each case pairs file content with a fragment the error text must contain. A bare "{" is
    // invalid JSON, so only the file-name prefix is checked. "{}" parses but lacks websiteBaseUrl.
    // A string allowedPeers has the wrong type, and a connection limit of 0 is rejected with the
    // whole-number message.
    const struct {
        QByteArray content;
        const char* reason;
    } cases[] = {{"{", "deployment.json: "},
                 {"{}", "websiteBaseUrl is missing"},
                 {R"({"websiteBaseUrl": "https://x", "controlServer": {"allowedPeers": "10.0.0.0/8"}})",
                  "allowedPeers must be a list"},
                 {R"({"websiteBaseUrl": "https://x", "controlServer": {"maxUnsubscribedConnections": 0}})",
                  "maxUnsubscribedConnections must be a whole number"}};
    const QString path = dir.filePath("deployment.json");
    // Every case rewrites the same path; WriteOnly truncates whatever the previous case left
    // there.
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        try {
            DeploymentConfig::load(path);
            // Reached only if load returned without throwing; the reason text identifies which
            // case failed.
            ADD_FAILURE() << c.reason;
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.reason)) << error.what();
        }
    }
    // A file that does not exist is also a runtime_error rather than an empty config.
    EXPECT_THROW(DeploymentConfig::load(dir.filePath("missing.json")), std::runtime_error);
}

} // namespace
