#pragma once

#include <QJsonObject>
#include <QTranslator>

namespace bedrock {

// Serves one language's JSON translations through Qt's translation machinery, so that installing
// it sends every widget QEvent::LanguageChange. The source text is the key; a key it cannot find
// comes back unchanged.
class JsonTranslator final : public QTranslator {
public:
    explicit JsonTranslator(QJsonObject translations, QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // Dot-path lookup ("logs.clear" is member "clear" of "logs"), then the plain member name.
    static std::optional<QString> lookup(const QJsonObject& translations, const QString& key);

private:
    QJsonObject _translations;
};

// The current language's text for `key`, with each {name} placeholder replaced.
QString tr(const QString& key, const QList<QPair<QString, QString>>& arguments = {});

} // namespace bedrock
