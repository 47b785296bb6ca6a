#pragma once

#include "bedrock/locales/locale.h"

#include <QList>
#include <QStringList>

namespace bedrock {

// The eleven languages of the program, in the order of the language picker.
class AppLocales {
public:
    static const QStringList& keys();
    static const QList<Locale>& locales();
    // The key of the locale equal in language, country and script; "english" when none is.
    static QString keyByLocale(const Locale& locale);
    // The language's own name; empty for an unknown key.
    static QString name(const QString& key);
    static Locale localeOf(const QString& key);
};

} // namespace bedrock
