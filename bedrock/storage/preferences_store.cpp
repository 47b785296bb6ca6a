/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. load fills _values from
 * the file, or sets a damaged file aside. The getters read _values and turn a wrong type into an
 * empty optional. Each setter goes through write, which builds the new object, persists it unless
 * the store is read-only, and only then replaces _values. The optional hook lets a caller act
 * between writing the temporary file and committing it.
 */
#include "bedrock/storage/preferences_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <stdexcept>

namespace bedrock {

PreferencesStore::PreferencesStore(QString filePath)
    : _filePath(std::move(filePath)) {}

QString PreferencesStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/settings.json");
}

std::optional<QString> PreferencesStore::load() {
    // Cleared first, so every early return below leaves the store empty rather than holding an
    // older load.
    _values = {};
    QFile file(_filePath);
    // A missing file is not a problem: no warning, an empty store, and the first write creates the
    // file.
    if (!file.exists()) {
        return std::nullopt;
    }
    QString problem;
    // _readOnly is only ever set here and nothing in load clears it, so once set, writes for the
    // rest of this object's life stay in memory.
    if (!file.open(QIODevice::ReadOnly)) {
        // Not damaged, only out of reach (permissions): it stays where it is, and this run
        // neither moves nor replaces it.
        _readOnly = true;
        return QStringLiteral(
                   "⚠️ Settings file %1 could not be opened (%2); using defaults and leaving it "
                   "untouched")
            .arg(_filePath, file.errorString());
    }
    {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        file.close();
        if (parseError.error != QJsonParseError::NoError) {
            problem = parseError.errorString();
        } else if (!document.isObject()) {
            problem = QStringLiteral("not a JSON object");
        } else {
            _values = document.object();
            return std::nullopt;
        }
    }
    // Every damaged copy is kept: each gets the time it was found in its name.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = _filePath + QStringLiteral(".corrupt-") + stamp;
    // If another damaged copy from the same millisecond already has this name, "-2", "-3", and so
    // on are appended until the name is free.
    for (int n = 2; QFile::exists(aside); ++n) {
        aside = _filePath + QStringLiteral(".corrupt-") + stamp + QStringLiteral("-%1").arg(n);
    }
    // If the rename fails, the damaged file stays in place and the message leaves out the "kept
    // as" part. The next successful write then overwrites it.
    const bool kept = QFile::rename(_filePath, aside);
    return QStringLiteral("⚠️ Settings file %1 could not be read (%2); starting from defaults%3")
        .arg(_filePath, problem, kept ? QStringLiteral(", damaged file kept as ") + aside : QString());
}

std::optional<int> PreferencesStore::getInt(const QString& key) const {
    const QJsonValue value = _values.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // Only whole numbers within int range count. For example, 7.0 gives 7, while 3.5 or 3e10 gives
    // nullopt.
    if (number != std::floor(number) || number < INT_MIN || number > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const QJsonValue value = _values.value(key);
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const QJsonValue value = _values.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

QCoro::Task<> PreferencesStore::setInt(const QString& key, int value) {
    return write(key, value);
}

QCoro::Task<> PreferencesStore::setBool(const QString& key, bool value) {
    return write(key, value);
}

QCoro::Task<> PreferencesStore::setString(const QString& key, const QString& value) {
    return write(key, value);
}

// The change is applied to a copy. If persist throws, _values keeps its old content, so memory and
// file still agree.
QCoro::Task<> PreferencesStore::write(const QString& key, const QJsonValue& value) {
    QJsonObject next = _values;
    next.insert(key, value);
    if (!_readOnly) {
        persist(next);
    }
    _values = next;
    co_return;
}

void PreferencesStore::persist(const QJsonObject& values) {
    // Creates the folder on first write, when the configuration directory may not exist yet.
    QDir().mkpath(QFileInfo(_filePath).absolutePath());
    QSaveFile file(_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(
            (QStringLiteral("Cannot write settings: ") + file.errorString()).toStdString());
    }
    file.write(QJsonDocument(values).toJson(QJsonDocument::Indented));
    // The hook runs after the new bytes reach the temporary file and before commit. If it throws,
    // the QSaveFile is never committed and the old file stays.
    if (_beforeReplace) {
        _beforeReplace();
    }
    if (!file.commit()) {
        throw std::runtime_error(
            (QStringLiteral("Cannot write settings: ") + file.errorString()).toStdString());
    }
}

} // namespace bedrock
