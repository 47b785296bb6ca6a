#pragma once

#include "services/theme_service.h"

#include <QString>

namespace bedrock {
class LocalizationService;
}

namespace quelmar {

class DocsService;
class SettingsBloc;
class UpdateService;
class UrlOpener;

// What the header and its popups act on: long-lived services and the settings state holder.
struct HeaderContext {
    DocsService& docs;
    SettingsBloc& settingsBloc;
    ThemeService& theme;
    UpdateService& updates;
    bedrock::LocalizationService& localization;
    UrlOpener& urlOpener;
    QString websiteBaseUrl;
    QString playStoreUrl;
    QString appStoreUrl;
};

} // namespace quelmar
