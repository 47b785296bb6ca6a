#include "bedrock/locales/json_translator.h"

#include <QCoreApplication>
#include <QJsonValue>

namespace bedrock {

namespace {
// Widgets ask Qt under this context; no other translations are installed.
constexpr const char* context = "quelmar";
} // namespace

JsonTranslator::JsonTranslator(QJsonObject translations, QObject* parent)
    : QTranslator(parent)
    , _translations(std::move(translations)) {}

QString JsonTranslator::translate(const char*, const char* sourceText, const char*, int) const {
    // A null text tells Qt "not here", which falls back to the key itself.
    return lookup(_translations, QString::fromUtf8(sourceText)).value_or(QString());
}

std::optional<QString> JsonTranslator::lookup(const QJsonObject& translations, const QString& key) {
    QJsonValue node = translations;
    for (const QString& part : key.split(QLatin1Char('.'))) {
        node = node.toObject().value(part);
    }
    if (node.isString()) {
        return node.toString();
    }
    const QJsonValue plain = translations.value(key);
    if (plain.isString()) {
        return plain.toString();
    }
    return std::nullopt;
}

QString tr(const QString& key, const QList<QPair<QString, QString>>& arguments) {
    QString text = QCoreApplication::translate(context, key.toUtf8().constData());
    for (const auto& [name, value] : arguments) {
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    }
    return text;
}

} // namespace bedrock
