#pragma once

#include "presentation/widgets/dialogs/desktop_dialog.h"
#include "services/update_service.h"

namespace quelmar {

class UrlOpener;

// Asks before quitting; answers false to keep the program running (the emphasised button) and
// true to close anyway. Only its buttons close it.
class CloseAppDialog : public DesktopDialog {
    Q_OBJECT
public:
    CloseAppDialog();
};

// The one-time notice about the new phone protocol.
class MigrationDialog : public DesktopDialog {
    Q_OBJECT
public:
    MigrationDialog();
};

// The installed version is the latest (or the check failed).
class NoUpdatesDialog : public DesktopDialog {
    Q_OBJECT
public:
    explicit NoUpdatesDialog(const QString& installedVersion);
};

// A newer version exists; "download" opens the web site's download section.
class UpdateDialog : public DesktopDialog {
    Q_OBJECT
public:
    UpdateDialog(const UpdateInfo& info, UrlOpener& opener, const QString& websiteBaseUrl);
};

// A translation file failed to load: the report, in English, to copy into a message.
class TranslationErrorDialog : public DesktopDialog {
    Q_OBJECT
public:
    TranslationErrorDialog(const QString& error, const QString& appLocale, const QString& supportEmail);
};

} // namespace quelmar
