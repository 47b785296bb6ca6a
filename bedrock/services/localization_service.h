#pragma once

#include "bedrock/locales/locale.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace bedrock {

class JsonTranslator;
class LoggerService;
class PreferencesStore;

// Loads the translation files and keeps the last load failure for the UI to report.
// Owns the localization facility: start language, lookups, and the language switch.
class LocalizationService : public QObject {
    Q_OBJECT
public:
    LocalizationService(LoggerService& logger, PreferencesStore& store, QList<Locale> supportedLocales,
                        Locale fallbackLocale, QString translationsPath, QObject* parent = nullptr);
    ~LocalizationService() override;

    // Picks the start language (stored "locale", else the system's by language, else the fallback)
    // and loads it. Never fails to its caller.
    QCoro::Task<> init(const Locale& systemLocale);
    QCoro::Task<> init();

    // The safe loader: the object of "<translations>/<language>.json", or an empty one after
    // recording why. The passed path is not used; the country never takes part.
    QJsonObject load(const QString& path, const Locale& locale);
    void reportLoadError(const QString& error);
    const std::optional<QString>& loadError() const { return _loadError; }

    // Dot-path lookup with {name} placeholders; a missing key gives the key itself.
    QString translate(const QString& key, const QList<QPair<QString, QString>>& arguments = {}) const;

    const Locale& currentLocale() const { return _current; }
    const QList<Locale>& supportedLocales() const { return _supported; }
    // Stores the language under "locale", loads it and tells every screen (QEvent::LanguageChange).
    QCoro::Task<> setLocale(const Locale& locale);

    static Locale startLocale(const std::optional<QString>& stored, const Locale& system,
                              const QList<Locale>& supported, const Locale& fallback);

Q_SIGNALS:
    void localeChanged();

private:
    LoggerService& _logger;
    PreferencesStore& _store;
    QList<Locale> _supported;
    Locale _fallback;
    QString _translationsPath;
    std::optional<QString> _loadError;
    Locale _current;
    QJsonObject _translations;
    std::unique_ptr<JsonTranslator> _translator;

    void _useTranslations(QJsonObject translations);
};

} // namespace bedrock
