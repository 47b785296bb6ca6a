/*
 * Chooses the start language and loads its JSON translations from the assets folder. The
 * translations are kept both for translate and, through a JsonTranslator installed in the
 * application, for Qt's own lookups. Until init runs, translate returns keys. setLocale stores the
 * choice, reloads and emits localeChanged. Load failures never escape: they are recorded and
 * logged, and they leave an empty translation set.
 */
#include "bedrock/services/localization_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/config/assets.h"
#include "bedrock/locales/json_translator.h"
#include "bedrock/services/logger_service.h"
#include "bedrock/storage/preferences_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <stdexcept>

namespace bedrock {

namespace {
const QString tag = QStringLiteral("Localization Service");
const QString localeKey = QStringLiteral("locale");

} // namespace

LocalizationService::LocalizationService(LoggerService& logger, PreferencesStore& store,
                                         QList<Locale> supportedLocales, Locale fallbackLocale,
                                         QString translationsPath, QObject* parent)
    : QObject(parent)
    , _logger(logger)
    , _store(store)
    , _supported(std::move(supportedLocales))
    , _fallback(std::move(fallbackLocale))
    , _translationsPath(std::move(translationsPath))
    , _current(_fallback) {}

QCoro::Task<> LocalizationService::init() {
    // The system name, such as "de_DE", is parsed into language "de" and country "DE".
    return init(Locale::parse(QLocale::system().name()));
}

QCoro::Task<> LocalizationService::init(const Locale& systemLocale) {
    // Any exception from the store or from the choice of language is caught and logged, so the
    // task always completes normally.
    try {
        _current = startLocale(_store.getString(localeKey), systemLocale, _supported, _fallback);
        _useTranslations(load(_translationsPath, _current));
        _logger.log(QStringLiteral("✅ Localization Service initialized"), tag, LogLevel::success);
    } catch (...) {
        _logger.log(QStringLiteral("❌ Localization Service failed to initialize: ") +
                        describeError(std::current_exception()) + QStringLiteral("\n(no stack trace)"),
                    tag, LogLevel::error);
    }
    co_return;
}

Locale LocalizationService::startLocale(const std::optional<QString>& stored, const Locale& system,
                                        const QList<Locale>& supported, const Locale& fallback) {
    // A stored value is matched by language only and returned as stored, so "pt-BR" with "pt"
    // supported gives "pt-BR".
    if (stored) {
        const Locale remembered = Locale::parse(*stored);
        // A remembered language this version does not ship is treated as none.
        for (const Locale& candidate : supported) {
            if (candidate.languageCode == remembered.languageCode) {
                return remembered;
            }
        }
    }
    for (const Locale& candidate : supported) {
        if (candidate.languageCode != system.languageCode) {
            continue;
        }
        // An empty country or script in a supported locale matches any system value: "es" accepts
        // a system "es-MX", while "es-ES" does not.
        if ((candidate.countryCode.isEmpty() || candidate.countryCode == system.countryCode) &&
            (candidate.scriptCode.isEmpty() || candidate.scriptCode == system.scriptCode)) {
            return candidate;
        }
    }
    return fallback;
}

QJsonObject LocalizationService::load(const QString&, const Locale& locale) {
    // With the default path, German asks for "assets/translations/de.json", which assetPath
    // resolves under the assets root.
    const QString path =
        assetPath(_translationsPath + QLatin1Char('/') + locale.languageCode + QStringLiteral(".json"));
    try {
        QFile file(path);
        // Each of the three failures below throws, so that the single catch records and logs it
        // with the file path.
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error((QStringLiteral("Unable to load asset: ") + path + QStringLiteral(" (") +
                                      file.errorString() + QLatin1Char(')'))
                                         .toStdString());
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            throw std::runtime_error(
                (QStringLiteral("Invalid JSON in ") + path + QStringLiteral(": ") + parseError.errorString())
                    .toStdString());
        }
        if (!document.isObject()) {
            throw std::runtime_error(
                (QStringLiteral("Translations in ") + path + QStringLiteral(" are not a JSON object"))
                    .toStdString());
        }
        return document.object();
    } catch (...) {
        reportLoadError(describeError(std::current_exception()));
    }
    return {};
}

void LocalizationService::reportLoadError(const QString& error) {
    _loadError = error;
    _logger.log(QStringLiteral("⚠️ Translation load error: ") + error, tag, LogLevel::warning);
}

QString LocalizationService::translate(const QString& key,
                                       const QList<QPair<QString, QString>>& arguments) const {
    // Reads the service's own copy of the translations, not Qt's installed translator. A
    // placeholder with no matching argument stays in the text.
    QString text = JsonTranslator::lookup(_translations, key).value_or(key);
    for (const auto& [name, value] : arguments) {
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    }
    return text;
}

QCoro::Task<> LocalizationService::setLocale(const Locale& locale) {
    // Only the language code is stored, and it is stored before anything else changes. If storing
    // throws, the current locale and translations stay as they were.
    co_await _store.setString(localeKey, locale.languageCode);
    _current = locale;
    _useTranslations(load(_translationsPath, locale));
    Q_EMIT localeChanged();
}

// Defined here, where JsonTranslator is complete, because the unique_ptr member needs the full
// type to delete it.
LocalizationService::~LocalizationService() = default;

void LocalizationService::_useTranslations(QJsonObject translations) {
    _translations = translations;
    // Without an application object, only the copy used by translate is updated.
    if (!QCoreApplication::instance()) {
        return;
    }
    // Installing the new translator before removing the old one sends the widgets one change.
    auto next = std::make_unique<JsonTranslator>(std::move(translations));
    QCoreApplication::installTranslator(next.get());
    if (_translator) {
        QCoreApplication::removeTranslator(_translator.get());
    }
    _translator = std::move(next);
}

} // namespace bedrock
