// Loads arbitrary bytes as the settings file: the store must never crash, and whatever it keeps
// must survive a write and a reload.
#include "run_task.h"

#include "bedrock/storage/preferences_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One folder serves the whole run, so set-aside copies from earlier inputs are removed first.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    for (const QString& aside :
         QDir(dir.path()).entryList({QStringLiteral("settings.json.corrupt-*")}, QDir::Files)) {
        QFile::remove(dir.filePath(aside));
    }
    {
        // The inner scope closes the file before the store reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            std::abort();
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    bedrock::PreferencesStore store(path);
    // load returns a value only for a damaged file.
    const bool damaged = store.load().has_value();
    const auto port = store.getInt(QStringLiteral("server_port"));
    const auto theme = store.getString(QStringLiteral("theme_mode"));
    const auto shown = store.getBool(QStringLiteral("migration_popup_shown"));
    // A damaged file must give no values and must no longer lie at path.
    if (damaged && (port || theme || shown || QFile::exists(path))) {
        std::abort();
    }
    // runTask finishes the write before the file is opened again.
    testsupport::runTask(store.setInt(QStringLiteral("server_port"), 8082));
    bedrock::PreferencesStore reopened(path);
    // After the port is written, the other two values must read back exactly as first loaded,
    // including when they were absent.
    if (reopened.load() || reopened.getInt(QStringLiteral("server_port")) != 8082 ||
        reopened.getString(QStringLiteral("theme_mode")) != theme ||
        reopened.getBool(QStringLiteral("migration_popup_shown")) != shown) {
        std::abort();
    }
    return 0;
}
