/*
 * Parses locale text into language, country and script, and maps outdated language codes.
 */
#include "bedrock/locales/locale.h"

#include <QStringList>

namespace bedrock {

// "pt_BR.UTF-8@euro" is cut to "pt_BR", which gives language "pt" and country "BR". In
// "zh-Hans-CN" the four-letter "Hans" becomes the script with its case kept. Any other part
// becomes the country, and a later one replaces an earlier one.
Locale Locale::parse(const QString& text) {
    QString cleaned = text.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QStringList parts = cleaned.replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    Locale locale{parts.value(0).toLower(), {}, {}};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4) {
            locale.scriptCode = parts[i];
        } else {
            locale.countryCode = parts[i].toUpper();
        }
    }
    return locale;
}

QString Locale::standardLanguageCode() const {
    if (languageCode == QStringLiteral("iw")) {
        return QStringLiteral("he");
    }
    if (languageCode == QStringLiteral("in")) {
        return QStringLiteral("id");
    }
    if (languageCode == QStringLiteral("ji")) {
        return QStringLiteral("yi");
    }
    return languageCode;
}

} // namespace bedrock
