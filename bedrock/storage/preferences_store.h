#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace bedrock {

// Typed key-value settings in one JSON file. Reads come from memory; a write completes once the
// file has been replaced as a whole, so a crash never leaves half a file. A damaged file is kept
// aside as "<name>.corrupt-<time>" and the store starts empty; one that cannot even be opened is
// left alone, and this run keeps its changes in memory only.
class PreferencesStore {
public:
    explicit PreferencesStore(QString filePath);

    // The file in the user's configuration folder for this application.
    static QString defaultFilePath();

    // Reads the file. A damaged one is set aside and the store starts empty; the warning to log
    // is given back, since the store opens before the logger exists.
    std::optional<QString> load();

    // A value of another type under the key reads as absent.
    std::optional<int> getInt(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;

    // Throw std::runtime_error when the file cannot be written; the old file then stays as it was.
    QCoro::Task<> setInt(const QString& key, int value);
    QCoro::Task<> setBool(const QString& key, bool value);
    QCoro::Task<> setString(const QString& key, const QString& value);

    const QString& filePath() const { return _filePath; }

    // Runs after the new content is written and before it replaces the file (fault injection).
    void setBeforeReplaceHook(std::function<void()> hook) { _beforeReplace = std::move(hook); }

private:
    QCoro::Task<> write(const QString& key, const QJsonValue& value);
    void persist(const QJsonObject& values);

    QString _filePath;
    QJsonObject _values;
    std::function<void()> _beforeReplace;
    bool _readOnly = false;
};

} // namespace bedrock
