/*
 * Drives the booted desktop window's header, its settings and mobile-app popups, and its dialogs
 * as a user would. It checks popup placement, theme and language switching, update checks and the
 * answers dialogs give. DesktopFixture supplies the window, services, settings bloc, a URL opener
 * that records what it opens, an HTTP responder, a tray and the settle and screenshot helpers, and
 * each fixture boots it in SetUp. The header reports null for a closed popup, so tests read popups
 * back through it after each step.
 */
#include "desktop_fixture.h"

#include "bedrock/widgets/qlm_text_button.h"
#include "presentation/widgets/dialogs/dialogs.h"
#include "presentation/widgets/error_screens.h"
#include "presentation/widgets/header/app_header.h"
#include "presentation/widgets/header/mobile_app_popup.h"
#include "presentation/widgets/header/settings_popup.h"
#include "services/settings_service.h"
#include "services/theme_service.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace quelmar;
using namespace testsupport;

namespace {

// A click where a person would click: on whatever lies on top at that point of the window.
void clickAt(QWidget& window, QWidget* target) {
    // The target's centre is mapped into window coordinates and whatever childAt finds there is
    // clicked, so a popup lying over the target gets the click, as it would for a person.
    const QPoint point = target->mapTo(&window, target->rect().center());
    QWidget* top = window.childAt(point);
    ASSERT_NE(top, nullptr);
    QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(&window, point));
}

// Returns the last visible dialog of the type that findChildren lists, or null; hidden ones are
// skipped so a closed dialog still in the tree does not count.
template <typename Dialog> Dialog* openDialog(const QWidget& window) {
    QList<Dialog*> dialogs = window.findChildren<Dialog*>();
    dialogs.erase(std::remove_if(dialogs.begin(), dialogs.end(), [](Dialog* d) { return !d->isVisible(); }),
                  dialogs.end());
    return dialogs.isEmpty() ? nullptr : dialogs.constLast();
}

struct PlacementCase {
    const char* name;
    int buttonLeft;
    int buttonWidth;
    int x;
};

// Lets googletest name each case in test names and failure messages.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class PopupPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PopupPlacement, CentredUnderTheButtonAndKeptInsideTheWindow) {
    // With a 935-wide window, a 280-wide popup and a 16 margin: 400 + 50 - 140 = 310 stays; 850 +
    // 40 - 140 = 750 is clamped to 935 - 280 - 16 = 639; 10 + 30 - 140 = -100 is clamped to 16.
    EXPECT_EQ(AppHeader::popupX(GetParam().buttonLeft, GetParam().buttonWidth, 935), GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PopupPlacement,
                         ::testing::Values(PlacementCase{"middle", 400, 100, 310},
                                           PlacementCase{"near_right_edge", 850, 80, 935 - 280 - 16},
                                           PlacementCase{"near_left_edge", 10, 60, 16}),
                         [](const auto& param) { return std::string(param.param.name); });

class Header : public DesktopFixture {
protected:
    void SetUp() override {
        boot();
        // The window is activated so later clicks reach a focused window.
        window.activateWindow();
    }
    AppHeader* header() { return page()->header(); }
};

TEST_F(Header, ThePopupHangsFourBelowItsButton) {
    clickAt(window, header()->settingsButton());
    SettingsPopup* popup = header()->settingsPopup();
    ASSERT_NE(popup, nullptr);
    const QPoint button = header()->settingsButton()->mapTo(&window, QPoint(0, 0));
    const QPoint panel = popup->mapTo(&window, QPoint(0, 0));
    // The popup's top edge sits 4 pixels under the button's bottom edge, and its left edge comes
    // from popupX with the real window width.
    EXPECT_EQ(panel.y(), button.y() + header()->settingsButton()->height() + 4);
    EXPECT_EQ(panel.x(), AppHeader::popupX(button.x(), header()->settingsButton()->width(), window.width()));
    EXPECT_EQ(popup->width(), 280);
}

TEST_F(Header, AClickOutsideAnOpenPopupOnlyClosesIt) {
    clickAt(window, header()->settingsButton());
    ASSERT_NE(header()->settingsPopup(), nullptr);
    // This click lands on the mobile-app button but only closes the settings popup; the mobile-app
    // popup opens only on the next click.
    clickAt(window, header()->mobileAppButton());
    settle();
    EXPECT_EQ(header()->settingsPopup(), nullptr);
    EXPECT_EQ(header()->mobileAppPopup(), nullptr);
    clickAt(window, header()->mobileAppButton());
    ASSERT_NE(header()->mobileAppPopup(), nullptr);
    EXPECT_EQ(header()->mobileAppPopup()->playStoreOption()->toolTip(), "Get it for Android");
    // Its own button closes it again.
    header()->_toggleMobileApp();
    settle();
    EXPECT_EQ(header()->mobileAppPopup(), nullptr);
}

TEST_F(Header, StoreOptionsOpenTheirPagesOrNothing) {
    header()->_toggleMobileApp();
    MobileAppPopup* popup = header()->mobileAppPopup();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup->playStoreOption(), Qt::LeftButton);
    QTest::mouseClick(popup->appStoreOption(), Qt::LeftButton);
    // Opening goes through the event loop, so the test waits until both store URLs are recorded,
    // in the order they were clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener->opened.size() == 2; }, 2000));
    const PlatformServices& platform = services().get<PlatformServices>();
    EXPECT_EQ(opener->opened,
              (QStringList{platform.deployment.playStoreUrl, platform.deployment.appStoreUrl}));
    // With opening refused, a click records nothing and the popup stays open.
    opener->openable = false;
    QTest::mouseClick(popup->playStoreOption(), Qt::LeftButton);
    settle();
    EXPECT_EQ(opener->opened.size(), 2);
    EXPECT_NE(header()->mobileAppPopup(), nullptr) << "the popup stays open";
}

TEST_F(Header, ThemeSwitchRaisesOnlyAChosenModeAndTheWindowFollows) {
    // System mode makes the theme follow the desktop palette.
    settingsBloc().add(OnChangeTheme{ThemeMode::system});
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsBloc().state().themeMode == ThemeMode::system; }, 2000));
    // The desktop turns dark: Qt tells the application its palette changed.
    systemDark = true;
    // Setting systemDark and then sending the palette-change event is how the test makes the
    // desktop read as dark.
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(qApp, &paletteChange);
    header()->_toggleSettings();
    SettingsPopup* popup = header()->settingsPopup();
    ASSERT_NE(popup, nullptr);
    // In system mode neither the light option nor the dark option shows as raised.
    EXPECT_FALSE(popup->isRaised(ThemeMode::light));
    EXPECT_FALSE(popup->isRaised(ThemeMode::dark));
    EXPECT_EQ(bedrock::AppTheme::of(&window).colors().dark, true);

    // Choosing light raises its option at once, while the window colours and the stored theme
    // follow later, hence the waits.
    QTest::mouseClick(popup->themeOption(ThemeMode::light), Qt::LeftButton);
    EXPECT_TRUE(popup->isRaised(ThemeMode::light));
    EXPECT_FALSE(popup->isRaised(ThemeMode::dark));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bedrock::AppTheme::of(&window).colors().dark; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return services().get<ThemeService>().themeMode() == ThemeMode::light; }, 2000));
    EXPECT_EQ(window.palette().color(QPalette::Window), bedrock::AppTheme::lightTheme().colors().background);
}

TEST_F(Header, LanguageTilesSwitchEveryTextAndTheTrayButNotTheCurrentOne) {
    header()->_toggleSettings();
    SettingsPopup* popup = header()->settingsPopup();
    QList<QPushButton*> tiles = popup->languageTiles();
    // Eleven tiles: the first is marked current and the fifth is German.
    ASSERT_EQ(tiles.size(), 11);
    EXPECT_EQ(tiles.at(4)->text(), "Deutsch");
    EXPECT_TRUE(tiles.at(0)->property("current").toBool());

    QSignalSpy changes(&services().get<bedrock::LocalizationService>(),
                       &bedrock::LocalizationService::localeChanged);
    // Clicking the language already in use emits no localeChanged.
    QTest::mouseClick(tiles.at(0), Qt::LeftButton);
    settle();
    EXPECT_EQ(changes.count(), 0);

    QTest::mouseClick(tiles.at(4), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 1; }, 2000));
    // Delivers the queued LanguageChange events so the retranslated texts can be read at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_TRUE(tiles.at(4)->property("current").toBool());
    EXPECT_FALSE(tiles.at(0)->property("current").toBool());
    EXPECT_EQ(header()->settingsButton()->text(), "Einstellungen");
    EXPECT_NE(header()->settingsPopup(), nullptr) << "the popup stays open";
    // The tray's first entry, listed as key=text, follows the new language as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->labels().value(0) == "open=Quelmar öffnen"; }, 2000))
        << tray->labels().join(", ").toStdString();
}

TEST_F(Header, TheUpdateRowChecksOnceAtATimeAndAFailedCheckNamesTheInstalledVersion) {
    settle();
    const int before = http.requests();
    // Every update request now gets an HTTP 500, which must end in the no-updates dialog naming
    // the installed version.
    http.respond(500, "broken");
    header()->_toggleSettings();
    SettingsPopup* popup = header()->settingsPopup();
    QTest::mouseClick(popup->updateRow(), Qt::LeftButton);
    EXPECT_TRUE(popup->isChecking());
    // A second click while a check is running must start no request, as the count below shows.
    QTest::mouseClick(popup->updateRow(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openDialog<NoUpdatesDialog>(window) != nullptr; }, 7000));
    EXPECT_FALSE(popup->isChecking());
    EXPECT_EQ(http.requests(), before + 1);
    NoUpdatesDialog* dialog = openDialog<NoUpdatesDialog>(window);
    EXPECT_TRUE(dialog->findChild<QLabel*>() != nullptr);
    const QString installed = services().get<UpdateService>().currentVersion();
    bool named = false;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        named = named || label->text() == "You are using the latest version (" + installed + ").";
    }
    EXPECT_TRUE(named);
    // No second dialog while one is open.
    popup->_checkForUpdates();
    settle();
    EXPECT_EQ(http.requests(), before + 1);
    QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(openDialog<NoUpdatesDialog>(window), nullptr);
    screenshot("popup-settings-light");
}

TEST_F(Header, ANewerVersionOpensTheUpdateDialog) {
    settle();
    // A reply of 9.0.0 is taken as newer than the installed version.
    http.respond(200, "9.0.0\n");
    header()->_toggleSettings();
    header()->settingsPopup()->_checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return openDialog<UpdateDialog>(window) != nullptr; }, 7000));
}

TEST_F(Header, Screenshots) {
    settingsBloc().add(OnChangeTheme{ThemeMode::dark});
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsBloc().state().themeMode == ThemeMode::dark; }, 2000));
    // Dark mode with German texts, then light mode with Chinese, so the screenshots cover both
    // themes and a longer and a wider script.
    switchLanguage("de");
    header()->_toggleSettings();
    settle();
    EXPECT_TRUE(header()->settingsPopup()->isRaised(ThemeMode::dark));
    screenshot("popup-settings-dark-de");
    header()->_closeSettings();
    header()->_toggleMobileApp();
    settle();
    screenshot("popup-mobile-dark-de");
    header()->_closeMobileApp();
    settingsBloc().add(OnChangeTheme{ThemeMode::light});
    switchLanguage("zh");
    header()->_toggleMobileApp();
    settle();
    screenshot("popup-mobile-light-zh");
}

class Dialogs : public DesktopFixture {
protected:
    void SetUp() override { boot(); }

    // Clears earlier answers, records each finished answer, opens the dialog over the window and
    // checks its width lies within the dialog limits; the screenshot loop leaves the theme dark.
    void show(DesktopDialog* dialog, bool dismissible, const QString& name) {
        answers.clear();
        QObject::connect(dialog, &DesktopDialog::finished,
                         [this](const QVariant& answer) { answers << answer; });
        dialog->open(&window, dismissible);
        settle();
        EXPECT_GE(dialog->width(), DesktopDialog::minWidth);
        EXPECT_LE(dialog->width(), DesktopDialog::maxWidth);
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            settingsBloc().add(OnChangeTheme{mode});
            settle();
            screenshot("dialog-" + name + "-" + themeModeText(mode));
        }
    }

    QVariantList answers;
};

TEST_F(Dialogs, CloseAppAnswersAndCannotBeDismissed) {
    for (const bool closeAnyway : {false, true}) {
        auto* dialog = new CloseAppDialog;
        show(dialog, false, "close-app");
        EXPECT_EQ(dialog->title(), "Close Quelmar Desktop?");
        EXPECT_EQ(dialog->primaryButton()->text(), "Keep open");
        ASSERT_NE(dialog->secondaryButton(), nullptr);
        EXPECT_EQ(dialog->secondaryButton()->text(), "Close anyway");
        // A press beside it changes nothing.
        QWidget* layer = dialog->parentWidget();
        // The point 5,5 on the layer lies outside the dialog, and a dialog that cannot be
        // dismissed ignores a press there.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(answers.isEmpty());
        QTest::mouseClick(closeAnyway ? dialog->secondaryButton() : dialog->primaryButton(), Qt::LeftButton);
        ASSERT_EQ(answers.size(), 1);
        EXPECT_EQ(answers.constFirst().toBool(), closeAnyway);
    }
}

TEST_F(Dialogs, SingleButtonNoticesCloseByTheirButtonOrAPressOutside) {
    auto* migration = new MigrationDialog;
    show(migration, true, "migration");
    EXPECT_EQ(migration->secondaryButton(), nullptr);
    EXPECT_EQ(migration->primaryButton()->text(), "Got it");
    // A dismissible notice answers once when pressed outside.
    QTest::mouseClick(migration->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(answers.size(), 1);

    auto* noUpdates = new NoUpdatesDialog("2.1.1");
    show(noUpdates, true, "no-updates");
    EXPECT_EQ(noUpdates->title(), "No updates available");
    QTest::mouseClick(noUpdates->primaryButton(), Qt::LeftButton);
    EXPECT_EQ(answers.size(), 1);
}

TEST_F(Dialogs, UpdateShowsBothVersionsAndDownloadOpensTheDownloadSectionAndCloses) {
    for (const bool openable : {true, false}) {
        opener->openable = openable;
        opener->opened.clear();
        // The new version comes first and the installed one second; the label shows installed →
        // new.
        auto* dialog = new UpdateDialog({"2.2.0", "2.1.0"}, *opener, "https://quelmar.example");
        show(dialog, true, "update");
        bool shown = false;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            shown = shown || label->text() == "2.1.0 → 2.2.0";
        }
        EXPECT_TRUE(shown);
        QTest::mouseClick(dialog->primaryButton(), Qt::LeftButton);
        EXPECT_EQ(answers.size(), 1);
        settle();
        // Download opens the site's #download anchor only when opening is allowed, and the dialog
        // has already answered either way.
        EXPECT_EQ(opener->opened,
                  openable ? QStringList{"https://quelmar.example/#download"} : QStringList{});
    }
}

TEST_F(Dialogs, ALongTranslationReportScrollsInsideItsBox) {
    // Forty repeated lines overflow the report box, which is fixed at 120 pixels and must scroll
    // instead of making the dialog taller than the window.
    auto* dialog = new TranslationErrorDialog(QString("Unable to load asset\n").repeated(40), "es",
                                              "support@quelmar.example");
    show(dialog, true, "translation-error");
    EXPECT_EQ(dialog->title(), "Translation Error");
    EXPECT_EQ(dialog->primaryButton()->text(), "OK");
    auto* report = dialog->findChild<QPlainTextEdit*>("report");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->parentWidget()->height(), 120);
    EXPECT_GT(report->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(report->toPlainText().contains("App locale: es\n"));
    EXPECT_LT(dialog->height(), window.height());
}

TEST(FallbackAppScreen, ShowsTheReportAndQuits) {
    int quits = 0;
    // The quit callback here only counts its calls.
    FallbackApp fallback("Deployment configuration missing", "support@quelmar.example", [&] { ++quits; });
    fallback.show();
    EXPECT_EQ(fallback.windowTitle(), "Quelmar Desktop");
    EXPECT_TRUE(fallback.report().endsWith("Error: Deployment configuration missing\n"));
    // The fallback screen is drawn in a light palette.
    EXPECT_FALSE(bedrock::AppTheme::of(&fallback).colors().dark);
    QTest::mouseClick(fallback.quitButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 1);
    // The screenshot folder is created first, since grab().save does not create folders.
    QDir().mkpath(QStringLiteral(QUELMAR_SCREENSHOT_DIR));
    fallback.grab().save(QStringLiteral(QUELMAR_SCREENSHOT_DIR) + "/fallback-app.png");
}

} // namespace
