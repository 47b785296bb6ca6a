#pragma once

#include "bedrock/locales/locale.h"
#include "bedrock/services/logger_service.h"

#include <QList>
#include <QString>

#include <memory>

namespace bedrock {

class FirebaseOptionsProvider;

struct BedrockConfig {
    std::shared_ptr<const FirebaseOptionsProvider> optionsSource;
    QList<Locale> supportedLocales;
    Locale fallbackLocale{QStringLiteral("en"), {}, {}};
    QString translationsPath = QStringLiteral("assets/translations");
    // Where the settings file lives; tests point it into a temporary folder.
    QString preferencesPath;
    // Where the diagnostic lines go; nowhere when empty.
    LoggerService::Sink logSink;
};

} // namespace bedrock
