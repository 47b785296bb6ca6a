#pragma once

#include <QString>

namespace bedrock {

// A language with an optional country and script ("es", "es-ES", "zh-Hans").
struct Locale {
    QString languageCode;
    QString countryCode;
    QString scriptCode;

    // "pt_BR" or "pt-BR" or "zh-Hans-CN"; the country is the two-letter or three-digit part.
    static Locale parse(const QString& text);
    // The current standard code of the language: outdated codes (iw, in, ji) give their new ones.
    QString standardLanguageCode() const;

    friend bool operator==(const Locale&, const Locale&) = default;
};

} // namespace bedrock
