/*
 * Checks a set of cloud options and keeps them as the process-wide default application, which
 * defaultApp returns and resetForTests clears. Every field is tested before anything is stored, so
 * one call reports all problems together. A rejected set leaves any earlier default in place.
 */
#include "bedrock/cloud/cloud_app.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace bedrock {

namespace {
// A function-local static, created on first use and empty until an initializeDefault call
// succeeds.
std::optional<FirebaseOptions>& stored() {
    static std::optional<FirebaseOptions> app;
    return app;
}

// The pattern is wrapped in ^(?:...)$, so it must match the whole text and not just part of it.
bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QString::fromLatin1(pattern)))
        .match(text)
        .hasMatch();
}
} // namespace

void CloudApp::initializeDefault(const FirebaseOptions& options) {
    QStringList problems;
    // An empty value is reported as missing, whatever its format test says.
    const auto check = [&](const char* name, const QString& value, bool wellFormed) {
        if (value.isEmpty()) {
            problems << QString::fromLatin1(name) + QStringLiteral(" is missing");
        } else if (!wellFormed) {
            problems << QString::fromLatin1(name) + QStringLiteral(" is malformed");
        }
    };
    check("apiKey", options.apiKey, matches(options.apiKey, "[A-Za-z0-9_-]{20,}"));
    check("messagingSenderId", options.messagingSenderId, matches(options.messagingSenderId, "[0-9]+"));
    // The second colon-separated field must equal the sender id, so "1:123:web:abc" passes only
    // when messagingSenderId is "123".
    check("appId", options.appId,
          matches(options.appId, "[0-9]+:[0-9]+:web:[0-9a-f]+") &&
              options.appId.section(QLatin1Char(':'), 1, 1) == options.messagingSenderId);
    check("projectId", options.projectId, matches(options.projectId, "[a-z0-9-]+"));
    check("authDomain", options.authDomain,
          options.authDomain.startsWith(options.projectId + QLatin1Char('.')));
    check("storageBucket", options.storageBucket,
          options.storageBucket.startsWith(options.projectId + QLatin1Char('.')));
    check("measurementId", options.measurementId, matches(options.measurementId, "G-[A-Z0-9]+"));
    if (!problems.isEmpty()) {
        throw std::invalid_argument(
            (QStringLiteral("Invalid cloud options: ") + problems.join(QStringLiteral(", "))).toStdString());
    }
    stored() = options;
}

std::optional<FirebaseOptions> CloudApp::defaultApp() {
    return stored();
}

void CloudApp::resetForTests() {
    stored().reset();
}

} // namespace bedrock
