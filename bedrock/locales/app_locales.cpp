/*
 * Answers questions about the program's languages from one fixed table of key, code and native
 * name. The table's order is the order in which keys() and locales() return their entries. Each
 * lookup scans the table from the top, and each unknown input falls back to "english", an empty
 * name or the "en" locale.
 */
#include "bedrock/locales/app_locales.h"

namespace bedrock {

namespace {
// One language: the key the program uses, its language code, and its name in that language.
struct Row {
    QString key;
    QString code;
    QString name;
};

const QList<Row>& rows() {
    static const QList<Row> table = {
        {QStringLiteral("english"), QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("spanish"), QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("catalan"), QStringLiteral("ca"), QStringLiteral("Català")},
        {QStringLiteral("french"), QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("german"), QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("italian"), QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("portuguese"), QStringLiteral("pt"), QStringLiteral("Português")},
        {QStringLiteral("russian"), QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("turkish"), QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("hindi"), QStringLiteral("hi"), QStringLiteral("हिन्दी")},
        {QStringLiteral("chinese"), QStringLiteral("zh"), QStringLiteral("中文")},
    };
    return table;
}
} // namespace

const QStringList& AppLocales::keys() {
    // Built once on the first call and kept, so the returned reference stays valid for the
    // program's life.
    static const QStringList list = [] {
        QStringList result;
        for (const Row& row : rows()) {
            result << row.key;
        }
        return result;
    }();
    return list;
}

const QList<Locale>& AppLocales::locales() {
    static const QList<Locale> list = [] {
        QList<Locale> result;
        for (const Row& row : rows()) {
            // Every locale here has only a language code, with no country or script.
            result << Locale{row.code, {}, {}};
        }
        return result;
    }();
    return list;
}

QString AppLocales::keyByLocale(const Locale& locale) {
    for (const Row& row : rows()) {
        // The comparison covers all three fields, so "es-ES" or "zh-Hans" find no row and give
        // "english".
        if (Locale{row.code, {}, {}} == locale) {
            return row.key;
        }
    }
    return QStringLiteral("english");
}

QString AppLocales::name(const QString& key) {
    for (const Row& row : rows()) {
        if (row.key == key) {
            return row.name;
        }
    }
    return {};
}

Locale AppLocales::localeOf(const QString& key) {
    for (const Row& row : rows()) {
        if (row.key == key) {
            return Locale{row.code, {}, {}};
        }
    }
    return Locale{QStringLiteral("en"), {}, {}};
}

} // namespace bedrock
