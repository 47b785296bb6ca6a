#include "fakes.h"
#include "run_task.h"

#include "bedrock/config/assets.h"
#include "bedrock/locales/app_locales.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/storage/preferences_store.h"
#include <QJsonObject>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bedrock;
using testsupport::runTask;

namespace {

Locale code(const char* language, const char* country = "") {
    return Locale{QString::fromLatin1(language), QString::fromLatin1(country), {}};
}

// A translation folder of its own under a temporary assets root.
class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        QDir().mkpath(assets.filePath("translations"));
        setAssetsRoot(assets.path());
        write(
            "en",
            R"({"logs": {"clear": "Clear"}, "plain.key": "Plain", "update": {"currentVersion": "v{version} ok"}})");
        write("es", R"({"logs": {"clear": "Borrar"}})");
    }
    ~LocalizationTest() override { setAssetsRoot(QString::fromUtf8(QUELMAR_BUILD_TREE_ASSETS)); }

    void write(const char* language, const QByteArray& content) {
        QFile file(
            assets.filePath(QStringLiteral("translations/%1.json").arg(QString::fromLatin1(language))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    LocalizationService makeService() {
        return LocalizationService(logger, store, AppLocales::locales(), code("en"), "assets/translations");
    }

    QTemporaryDir assets;
    QTemporaryDir config;
    LoggerService logger;
    testsupport::LogCapture log{logger};
    PreferencesStore store{config.filePath("settings.json")};
};

TEST_F(LocalizationTest, Lookups) {
    LocalizationService service = makeService();
    runTask(service.init(code("en", "US")));
    EXPECT_EQ(service.translate("logs.clear"), "Clear");
    EXPECT_EQ(service.translate("plain.key"), "Plain");
    EXPECT_EQ(service.translate("logs.missing"), "logs.missing");
    EXPECT_EQ(service.translate("logs"), "logs");
    EXPECT_EQ(service.translate("update.currentVersion", {{"version", "2.1.1"}}), "v2.1.1 ok");
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("✅ Localization Service initialized")});
}

TEST_F(LocalizationTest, CountryCodeNeverTakesPart) {
    LocalizationService service = makeService();
    EXPECT_EQ(service.load("ignored", code("es", "ES")).value("logs").toObject().value("clear").toString(),
              "Borrar");
    EXPECT_FALSE(service.loadError());
}

TEST_F(LocalizationTest, BrokenFilesAreRecordedAndGiveEmptyMaps) {
    write("fr", "[1, 2, 3]");
    LocalizationService service = makeService();
    EXPECT_TRUE(service.load("", code("fr")).isEmpty());
    ASSERT_TRUE(service.loadError());
    EXPECT_TRUE(service.loadError()->contains("not a JSON object"));
    EXPECT_TRUE(service.load("", code("de")).isEmpty());
    EXPECT_TRUE(service.loadError()->contains("de.json"));
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_TRUE(log.records[1].message.startsWith(QStringLiteral("⚠️ Translation load error: ")));
    EXPECT_EQ(log.records[1].level, LogLevel::warning);

    runTask(service.setLocale(code("fr")));
    EXPECT_EQ(service.translate("logs.clear"), "logs.clear");
}

TEST_F(LocalizationTest, StartLanguage) {
    const QList<Locale> supported = AppLocales::locales();
    const struct {
        std::optional<QString> stored;
        Locale system;
        QString expected;
    } cases[] = {{"de", code("es", "ES"), "de"},
                 {std::nullopt, code("es", "MX"), "es"},
                 {std::nullopt, code("ja", "JP"), "en"},
                 {"xx", code("it"), "it"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LocalizationService::startLocale(c.stored, c.system, supported, code("en")).languageCode,
                  c.expected);
    }
}

TEST_F(LocalizationTest, SwitchingStoresTheCodeAndTellsTheScreens) {
    LocalizationService service = makeService();
    runTask(service.init(code("en")));
    int changes = 0;
    QObject::connect(&service, &LocalizationService::localeChanged, [&] { ++changes; });
    runTask(service.setLocale(code("es")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.getString("locale"), "es");
    EXPECT_EQ(service.translate("logs.clear"), "Borrar");

    LocalizationService restarted = makeService();
    runTask(restarted.init(code("en")));
    EXPECT_EQ(restarted.currentLocale(), code("es"));
}

TEST(AppLocales, KeysNamesAndLookups) {
    EXPECT_EQ(AppLocales::keys().size(), 11);
    EXPECT_EQ(AppLocales::keys().first(), "english");
    EXPECT_EQ(AppLocales::keys().last(), "chinese");
    EXPECT_EQ(AppLocales::keyByLocale(code("es")), "spanish");
    EXPECT_EQ(AppLocales::keyByLocale(code("es", "ES")), "english");
    EXPECT_EQ(AppLocales::keyByLocale(code("ja")), "english");
    EXPECT_EQ(AppLocales::name("hindi"), QStringLiteral("हिन्दी"));
    EXPECT_EQ(AppLocales::name("klingon"), "");
    EXPECT_EQ(Locale::parse("pt_BR.UTF-8"), code("pt", "BR"));
    EXPECT_EQ(Locale::parse("iw").standardLanguageCode(), "he");
}

// Every shipped language has exactly the keys and placeholders of English, and no English copies.
TEST(ShippedTranslations, CompleteInEveryLanguage) {
    const QString root = QString::fromUtf8(QUELMAR_BUILD_TREE_ASSETS) + "/translations/";
    const auto flatten = [](const QJsonObject& object) {
        QMap<QString, QString> result;
        for (auto group = object.begin(); group != object.end(); ++group) {
            const QJsonObject inner = group.value().toObject();
            for (auto item = inner.begin(); item != inner.end(); ++item) {
                result.insert(group.key() + "." + item.key(), item.value().toString());
            }
        }
        return result;
    };
    const auto read = [&](const QString& language) {
        QFile file(root + language + ".json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
        return flatten(QJsonDocument::fromJson(file.readAll()).object());
    };
    const QMap<QString, QString> english = read("en");
    EXPECT_EQ(english.size(), 47);
    EXPECT_TRUE(english.value("update.currentVersion").contains("{version}"));
    const QRegularExpression placeholder("\\{[a-zA-Z]+\\}");
    for (const Locale& locale : AppLocales::locales()) {
        const QMap<QString, QString> texts = read(locale.languageCode);
        EXPECT_EQ(texts.keys(), english.keys()) << locale.languageCode.toStdString();
        int same = 0;
        for (const QString& key : english.keys()) {
            QStringList expected;
            QStringList found;
            for (const auto& match : placeholder.globalMatch(english[key])) {
                expected << match.captured();
            }
            for (const auto& match : placeholder.globalMatch(texts[key])) {
                found << match.captured();
            }
            EXPECT_EQ(found, expected) << locale.languageCode.toStdString() << " " << key.toStdString();
            EXPECT_FALSE(texts[key].isEmpty())
                << locale.languageCode.toStdString() << " " << key.toStdString();
            same += texts[key] == english[key] ? 1 : 0;
        }
        if (locale.languageCode != "en") {
            EXPECT_LT(same, 8) << locale.languageCode.toStdString() << " looks like an English copy";
        }
    }
}

} // namespace
