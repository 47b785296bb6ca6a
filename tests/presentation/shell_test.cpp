/*
 * Exercises the desktop shell around the page: closing and reopening the window, the tray menu and
 * its labels, the exit confirmation, first-run notices and the single-instance guard. The
 * fixture's tray object keeps its menu, a count of menu updates and a destroyed flag.
 * trayMenuClick feeds an entry back to the tray listener as a click would. exitCodes collects
 * requested exit codes, so an empty list means the app has not asked to quit. The guard test
 * differs by platform: a named mutex on Windows, a lock file in a runtime directory elsewhere.
 */
#include "desktop_fixture.h"

#include "platform/single_instance.h"
#include "presentation/app/desktop_shell.h"
#include "presentation/widgets/dialogs/dialogs.h"
#include "services/network_info_service.h"
#include "services/settings_service.h"

#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace quelmar;
using namespace testsupport;

namespace {

class Shell : public DesktopFixture {
protected:
    // Settling after boot lets queued startup work finish before any test inspects the tray or the
    // window.
    void SetUp() override {
        boot();
        settle();
    }

    NetworkInfoService& network() { return services().get<NetworkInfoService>(); }

    // Finds the first entry with this key and hands it to the listener; if none matches, the test
    // fails and lists the current "key=text" labels.
    void trayMenuClick(const QString& key) {
        for (const TrayMenuEntry& entry : tray->menu) {
            if (entry.key == key) {
                tray->listener->onTrayMenuItemClick(entry);
                return;
            }
        }
        FAIL() << "no menu item " << key.toStdString() << " in " << tray->labels().join(", ").toStdString();
    }

    // Returns the first visible dialog of the given type among the window's descendants; hidden
    // instances are skipped, and nullptr means none is showing.
    template <typename Dialog> Dialog* shownDialog() {
        for (Dialog* dialog : window.findChildren<Dialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
};

// Closing must hide the window and stop the network check, yet leave the server running and
// request no exit.
TEST_F(Shell, ClosingHidesTheWindowStopsTheCheckAndKeepsTheServer) {
    trayMenuClick("start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == ServerStatus::running; }, 5000));
    ASSERT_TRUE(network().isMonitoring());
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(network().isMonitoring());
    EXPECT_EQ(services().get<TcpServerService>().status(), ServerStatus::running);
    EXPECT_TRUE(exitCodes.isEmpty());
    // The third label is the start/stop item; it switching to "stop=" shows the tray saw the
    // running state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->labels().value(2).startsWith("stop="); }, 2000));

    // A client connecting and getting at least one byte back proves the server still answers while
    // the window is hidden.
    PhoneClient phone;
    ASSERT_TRUE(phone.connectTo(serverPort));
    phone.send("checkServerStatus");
    EXPECT_TRUE(phone.waitForBytes(1));

    // The tray brings it back, and the check with it.
    tray->listener->onTrayIconMouseDown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 2000));
    EXPECT_TRUE(network().isMonitoring());
}

// Without a tray a hidden window could never come back: closing only minimizes it.
TEST_F(Shell, WithoutATrayClosingMinimizes) {
    // This setting stands for the no-tray case: close then minimizes instead of hiding.
    window.setCloseMinimizes(true);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    window.showAndFocus();
    EXPECT_FALSE(window.isMinimized());
}

// The focus signal restarts the network check only while the window is shown; after hide() the
// same signal leaves it stopped.
TEST_F(Shell, GainingTheFocusWhileShownRestartsTheCheck) {
    network().stopMonitoring();
    Q_EMIT window.focused();
    EXPECT_TRUE(network().isMonitoring());
    window.hide();
    network().stopMonitoring();
    Q_EMIT window.focused();
    EXPECT_FALSE(network().isMonitoring());
}

TEST_F(Shell, TheTrayFollowsStatusChangesOnly) {
    // Five entries with two separators; the third, index 2, is the only one that changes with
    // status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->labels().size() == 5; }, 2000));
    EXPECT_EQ(tray->labels(),
              (QStringList{"open=Open Quelmar", "---", "start=Start Server", "---", "exit=Exit"}));
    const int updates = tray->menuUpdates;
    serverBloc().add(OnLogReceived{LogEntry(QDateTime::currentDateTime(), "a line")});
    serverBloc().add(
        OnNetworkInfoChanged{QStringLiteral("10.1.1.1"), QStringLiteral("AA"), VpnInfo::notConnected()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().logs.size() == 1; }, 2000));
    settle();
    // Log lines and network info must not rebuild the menu; only a status change may touch the
    // update count.
    EXPECT_EQ(tray->menuUpdates, updates);

    setStatus(ServerStatus::running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->labels().value(2) == "stop=Stop Server"; }, 2000));
    // error maps back to the start item, just as stopped does.
    setStatus(ServerStatus::error);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->labels().value(2) == "start=Start Server"; }, 2000));
}

TEST_F(Shell, TrayItemsStartAndStopTheServer) {
    trayMenuClick("start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == ServerStatus::running; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->labels().value(2).startsWith("stop="); }, 2000));
    trayMenuClick("stop");
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == ServerStatus::stopped; }, 5000));
}

TEST_F(Shell, TheTrayMenuSpeaksTheChosenLanguage) {
    switchLanguage("es");
    // Index 4 is the exit entry; its Spanish label shows the menu was rebuilt after the language
    // switch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->labels().value(4) == "exit=Salir"; }, 2000))
        << tray->labels().join(", ").toStdString();
    EXPECT_EQ(tray->labels().value(2), "start=Iniciar servidor");
}

TEST_F(Shell, ExitAsksInAShownWindowAndKeepingChangesNothing) {
    trayMenuClick("start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == ServerStatus::running; }, 5000));
    // The window is closed first, so the exit dialog must bring it back into view to be seen.
    window.close();
    trayMenuClick("exit");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownDialog<CloseAppDialog>() != nullptr; }, 2000));
    EXPECT_TRUE(window.isVisible());
    // The primary button keeps the app open: the server stays up, no exit code is sent and the
    // tray icon stays.
    QTest::mouseClick(shownDialog<CloseAppDialog>()->primaryButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(services().get<TcpServerService>().status(), ServerStatus::running);
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_FALSE(tray->destroyed);
}

TEST_F(Shell, ConfirmedExitStopsTheServerRemovesTheIconAndEndsWithZero) {
    trayMenuClick("start");
    ASSERT_TRUE(QTest::qWaitFor([&] { return serverBloc().state().status == ServerStatus::running; }, 5000));
    trayMenuClick("exit");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownDialog<CloseAppDialog>() != nullptr; }, 2000));
    // The secondary button confirms exit; the test then waits for exactly one exit code, 0, a
    // stopped server and a removed tray icon.
    QTest::mouseClick(shownDialog<CloseAppDialog>()->secondaryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exitCodes.isEmpty(); }, 5000));
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_NE(services().get<TcpServerService>().status(), ServerStatus::running);
    EXPECT_TRUE(tray->destroyed);
}

class Notices : public DesktopFixture {
protected:
    // Each test chooses for itself whether the migration notice counts as already shown, before
    // calling boot().
    void SetUp() override { migrationNoticeShown = false; }
};

TEST_F(Notices, TranslationErrorFirstThenTheMigrationNoticeAboveItAndTheUpdateCheckOnce) {
    boot();
    // Recorded before the first frame, as a missing translation file would be.
    services().get<bedrock::LocalizationService>().reportLoadError(
        "Unable to load asset: assets/translations/xx.json");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<MigrationDialog*>() != nullptr; }, 3000));
    auto* translation = window.findChild<TranslationErrorDialog*>();
    auto* migration = window.findChild<MigrationDialog*>();
    ASSERT_NE(translation, nullptr);
    // Layers stack in opening order: the later one lies above.
    const QObjectList layers = window.children();
    // Each dialog's parent widget is its layer; the migration layer must come later in the
    // window's children so it lies above.
    EXPECT_LT(layers.indexOf(translation->parentWidget()), layers.indexOf(migration->parentWidget()));
    EXPECT_TRUE(services().get<SettingsService>().migrationPopupShown());
    // Exactly one update request is expected after the first frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return http.requests() == 1; }, 5000));
    settle();
    EXPECT_TRUE(root->home().updateCheckStarted());
    // Calling the first-frame step again must neither send a second request nor open a second
    // migration dialog.
    root->home().showNoticesAfterFirstFrame();
    settle();
    EXPECT_EQ(http.requests(), 1) << "the automatic check runs once a run";
    EXPECT_EQ(window.findChildren<MigrationDialog*>().size(), 1) << "the notice shows once, ever";
}

// With the migration notice marked as seen and the server answering 9.9.9, only the update dialog
// appears.
TEST_F(Notices, AnAvailableUpdateIsOffered) {
    migrationNoticeShown = true;
    http.respond(200, "9.9.9\n");
    boot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<UpdateDialog*>() != nullptr; }, 5000));
    EXPECT_EQ(window.findChild<MigrationDialog*>(), nullptr);
}

#ifdef Q_OS_WIN
// The named mutex: a later claim fails while the first holds it, and the system frees it with
// the first, however that one ended.
TEST(SingleInstanceGuard, OnlyTheFirstClaimHoldsUntilItEnds) {
    // The first guard lives in a unique_ptr so reset() can end it mid-test, as if its process
    // ended.
    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->claim());
    SingleInstance second;
    EXPECT_FALSE(second.claim());
    first.reset();
    SingleInstance third;
    EXPECT_TRUE(third.claim());
}
#else
// Uses a temporary runtime directory so the lock file never collides with a real instance.
TEST(SingleInstanceGuard, ASecondStartAsksTheFirstToShowAndAStaleLockIsTakenOver) {
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    ASSERT_TRUE(first.claim());
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    SingleInstance second(runtime.path());
    EXPECT_FALSE(second.claim());
    // The show request may already have arrived during the second claim, or may still be on its
    // way, so both are accepted.
    EXPECT_TRUE(shown.count() == 1 || shown.wait(2000));

    QTemporaryDir crashed;
    {
        // Writes a lock file by hand in its own directory, so no live guard holds it.
        QFile lock(crashed.filePath("quelmar_desktop.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // A process id that no process has.
        lock.write("2147483646\nquelmar_desktop\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    SingleInstance afterCrash(crashed.path());
    // The lock names a process that does not exist, so the claim takes it over instead of failing.
    EXPECT_TRUE(afterCrash.claim());
}
#endif

} // namespace
