#include "fakes.h"
#include "run_task.h"

#include "bedrock/storage/preferences_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using bedrock::PreferencesStore;
using testsupport::runTask;

namespace {

class PreferencesStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("config/settings.json"); }

    void writeFile(const QByteArray& content) {
        QDir().mkpath(dir.filePath("config"));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readFile(const QString& name) const {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(PreferencesStoreTest, EmptyStoreHasNoValues) {
    PreferencesStore store(path());
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(store.getInt("server_port"));
    EXPECT_FALSE(store.getBool("migration_popup_shown"));
    EXPECT_FALSE(store.getString("theme_mode"));
}

TEST_F(PreferencesStoreTest, ValuesKeepTheirTypesAcrossAReopen) {
    {
        PreferencesStore store(path());
        store.load();
        runTask(store.setInt("server_port", 9000));
        runTask(store.setBool("migration_popup_shown", true));
        runTask(store.setString("theme_mode", "dark"));
    }
    PreferencesStore reopened(path());
    reopened.load();
    EXPECT_EQ(reopened.getInt("server_port"), 9000);
    EXPECT_EQ(reopened.getBool("migration_popup_shown"), true);
    EXPECT_EQ(reopened.getString("theme_mode"), "dark");
    // Another type under a key reads as absent.
    EXPECT_FALSE(reopened.getString("server_port"));
    EXPECT_FALSE(reopened.getInt("theme_mode"));
    EXPECT_FALSE(reopened.getInt("migration_popup_shown"));
}

TEST_F(PreferencesStoreTest, FractionsAndHugeNumbersAreNoIntegers) {
    writeFile(R"({"a": 1.5, "b": 1e12, "c": -3})");
    PreferencesStore store(path());
    store.load();
    EXPECT_FALSE(store.getInt("a"));
    EXPECT_FALSE(store.getInt("b"));
    EXPECT_EQ(store.getInt("c"), -3);
}

TEST_F(PreferencesStoreTest, EveryDamagedFileIsKeptAsideAndDefaultsUsed) {
    const QList<QByteArray> damagedFiles = {QByteArray("{\"server_port\": 90"), QByteArray("[1, 2]"),
                                            QByteArray("\xff\xfe garbage")};
    for (const QByteArray& damaged : damagedFiles) {
        writeFile(damaged);
        PreferencesStore store(path());
        const auto warning = store.load();
        EXPECT_FALSE(store.getInt("server_port"));
        EXPECT_FALSE(QFile::exists(path()));
        ASSERT_TRUE(warning);
        EXPECT_TRUE(warning->startsWith(QStringLiteral("⚠️ ")));
        EXPECT_TRUE(warning->contains("settings.json.corrupt-"));

        runTask(store.setInt("server_port", 9100));
        PreferencesStore reopened(path());
        reopened.load();
        EXPECT_EQ(reopened.getInt("server_port"), 9100);
    }
    // A later damage never overwrites an earlier copy.
    QList<QByteArray> kept;
    for (const QString& name :
         QDir(dir.filePath("config")).entryList({"settings.json.corrupt-*"}, QDir::Files, QDir::Name)) {
        kept << readFile(dir.filePath("config/" + name));
    }
    EXPECT_EQ(kept, damagedFiles);
}

TEST_F(PreferencesStoreTest, AFileThatCannotBeOpenedIsNeitherMovedNorReplaced) {
    // A folder where the file should be: present, yet not readable as a file (root reads through
    // permissions, so they cannot stand in for this).
    QDir().mkpath(path());
    PreferencesStore store(path());
    const auto warning = store.load();
    ASSERT_TRUE(warning);
    EXPECT_TRUE(warning->contains("could not be opened"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_TRUE(QDir(dir.filePath("config")).entryList({"settings.json.corrupt*"}).isEmpty());
    runTask(store.setInt("server_port", 9100));
    EXPECT_EQ(store.getInt("server_port"), 9100);
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(PreferencesStoreTest, AWriteInterruptedBeforeTheReplaceLeavesTheOldFile) {
    PreferencesStore store(path());
    store.load();
    runTask(store.setInt("server_port", 9000));
    const QByteArray before = readFile(path());

    store.setBeforeReplaceHook([] { throw std::runtime_error("killed"); });
    EXPECT_THROW(runTask(store.setInt("server_port", 9001)), std::runtime_error);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(store.getInt("server_port"), 9000);
    EXPECT_EQ(QDir(dir.filePath("config")).entryList(QDir::Files), QStringList{"settings.json"});
}

TEST_F(PreferencesStoreTest, AnUnwritableLocationFailsTheWrite) {
    writeFile("{}");
    PreferencesStore store(path() + "/inside-a-file.json");
    store.load();
    EXPECT_THROW(runTask(store.setInt("server_port", 9000)), std::runtime_error);
}

} // namespace
