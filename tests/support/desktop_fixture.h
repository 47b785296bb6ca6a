#pragma once

#include "app_fixture.h"

#include "bedrock/locales/app_locales.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/storage/preferences_store.h"
#include "bedrock/theme/app_theme.h"
#include "bloc/server/blocs_wrapper.h"
#include "bloc/server/server_bloc.h"
#include "bloc/settings/settings_bloc.h"
#include "core/app_core.h"
#include "presentation/app/main_window.h"
#include "presentation/app/quelmar_desktop.h"
#include "presentation/pages/server_control_page.h"
#include "services/tcp_server_service.h"
#include "services/update_service.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace testsupport {

// The desktop program as it runs, on the offscreen platform: every service with the fakes of
// AppFixture, the real window, shell and page. Exits and the system's colour scheme are recorded.
class DesktopFixture : public AppFixture {
protected:
    ~DesktopFixture() override {
        // An update check still waiting for the web site would never finish once all is gone.
        if (core && services().isCreated<quelmar::UpdateService>()) {
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return !services().get<quelmar::UpdateService>().isChecking(); }, 10000));
        }
        root.reset();
        core.reset();
    }

    void boot(QStringList arguments = {}) {
        if (migrationNoticeShown) {
            bedrock::PreferencesStore store(dir.filePath("config/settings.json"));
            store.load();
            runTask(store.setBool("migration_popup_shown", true));
        }
        quelmar::CommandLine options;
        options.dryRun = true;
        options.port = serverPort;
        core = std::make_unique<quelmar::AppCore>(
            options, window,
            quelmar::StartEnvironment{arguments, arguments, std::nullopt, [] { return false; },
                                      [this](const QString& line) { printed << line; }});
        auto failure = runTask(core->start([this] { return platform(); }));
        ASSERT_FALSE(failure) << failure->toStdString();
        root = std::make_unique<quelmar::QuelmarDesktop>(
            *core, window, [this] { return systemDark; }, [this](int code) { exitCodes << code; });
    }

    // Waits until no more events are queued for a while.
    static void settle() { QTest::qWait(50); }

    bedrock::ServiceLocator& services() { return core->locator(); }
    quelmar::ServerBloc& serverBloc() { return root->blocs().serverBloc(); }
    quelmar::SettingsBloc& settingsBloc() { return root->blocs().settingsBloc(); }
    quelmar::ServerControlPage* page() const {
        return qobject_cast<quelmar::ServerControlPage*>(window.content());
    }

    void setStatus(quelmar::ServerStatus status) {
        serverBloc().add(quelmar::OnServerStatusChanged{status});
        ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == status; }, 5000));
    }

    void switchLanguage(const QString& code) {
        runTask(services().get<bedrock::LocalizationService>().setLocale({code, {}, {}}));
        // Qt posts the change to the windows; deliver it now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

    // Every text the window shows, for checks that none is an untranslated key.
    QStringList visibleTexts() const {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&window) && !label->text().isEmpty()) {
                texts << label->text();
            }
        }
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(&window) && !button->text().isEmpty()) {
                texts << button->text();
            }
        }
        return texts;
    }

    void screenshot(const QString& name) {
        // Not in the middle of a theme's cross-fade.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window.findChild<QWidget*>("themeFade"); }, 2000));
        QDir().mkpath(QStringLiteral(QUELMAR_SCREENSHOT_DIR));
        window.grab().save(QStringLiteral(QUELMAR_SCREENSHOT_DIR) + "/" + name + ".png");
    }

    int serverPort = freePort();
    quelmar::MainWindow window;
    std::unique_ptr<quelmar::AppCore> core;
    std::unique_ptr<quelmar::QuelmarDesktop> root;
    QStringList printed;
    QList<int> exitCodes;
    bool systemDark = false;
    // The one-time notice would cover the window; tests of it turn this off.
    bool migrationNoticeShown = true;
};

} // namespace testsupport
