/*
 * Tests the tray service against a fake tray facility: the icon and menu it installs, label
 * updates for server state and language, how clicks become actions, failure when no tray exists,
 * and disposal. Actions are collected through a queued connection, so tests call deliverQueued
 * before reading them.
 */
#include "fakes.h"
#include "run_task.h"

#include "services/tray_service.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace quelmar;
using namespace testsupport;

namespace {

class TrayServiceTest : public ::testing::Test {
protected:
    // With the queued connection, actions are appended only when queued events are delivered, so
    // each test must flush before checking.
    TrayServiceTest() {
        QObject::connect(
            &service, &TrayService::actionStream, &service,
            [this](TrayAction action) { actions << trayActionText(action); }, Qt::QueuedConnection);
    }

    bedrock::LoggerService logger;
    LogCapture log{logger};
    FakeTrayFacility tray;
    TrayService service{logger, tray};
    QStringList actions;
};

// setServerRunning with the current state leaves the menu untouched: the fake's menu is cleared
// and stays empty. updateLabels replaces all four texts and rebuilds the menu with the stop label,
// since the server is still running.
TEST_F(TrayServiceTest, MenuFollowsTheServerAndTheLanguage) {
    runTask(service.init());
    EXPECT_EQ(tray.icon, "assets/icons/app_icon_tray.ico");
    EXPECT_EQ(tray.toolTip, "Quelmar Desktop");
    EXPECT_EQ(tray.labels(),
              (QStringList{"open=Open Quelmar", "---", "start=Start Server", "---", "exit=Exit"}));
    EXPECT_EQ(log.messages(),
              (QStringList{QStringLiteral("🔍 Using tray icon: assets/icons/app_icon_tray.ico"),
                           QStringLiteral("✅ TrayService initialized")}));
    // The separator at index 1 cannot be clicked.
    EXPECT_FALSE(tray.menu[1].enabled);

    runTask(service.setServerRunning(true));
    EXPECT_EQ(tray.labels()[2], "stop=Stop Server");
    tray.menu.clear();
    runTask(service.setServerRunning(true));
    EXPECT_TRUE(tray.menu.isEmpty());
    runTask(service.updateLabels("Abrir Quelmar", "Iniciar servidor", "Detener servidor", "Salir"));
    EXPECT_EQ(tray.labels(),
              (QStringList{"open=Abrir Quelmar", "---", "stop=Detener servidor", "---", "exit=Salir"}));
    runTask(service.setServerRunning(false));
    EXPECT_EQ(tray.labels()[2], "start=Iniciar servidor");
}

// A left click opens the window and a right click pops up the menu. Clicks on separators and on an
// unknown id give no action, so only open, start, exit and the extra stop appear.
TEST_F(TrayServiceTest, ClicksBecomeActions) {
    runTask(service.init());
    ASSERT_EQ(tray.listener, &service);
    tray.listener->onTrayIconMouseDown();
    tray.listener->onTrayIconRightMouseDown();
    for (const TrayMenuEntry& entry : tray.menu) {
        tray.listener->onTrayMenuItemClick(entry);
    }
    tray.listener->onTrayMenuItemClick({"stop", "Stop Server"});
    tray.listener->onTrayMenuItemClick({"unknown", "?"});
    testsupport::deliverQueued();
    EXPECT_EQ(tray.popUps, 1);
    EXPECT_EQ(actions, (QStringList{"TrayAction.openWindow", "TrayAction.openWindow",
                                    "TrayAction.startServer", "TrayAction.exit", "TrayAction.stopServer"}));
}

TEST_F(TrayServiceTest, NoTrayFailsInit) {
    tray.failure = "No system tray is available on this desktop";
    EXPECT_THROW(runTask(service.init()), std::runtime_error);
}

// dispose destroys the icon, detaches the listener and emits actionStreamClosed.
TEST_F(TrayServiceTest, DisposeRemovesTheIconAndClosesTheStream) {
    bool closed = false;
    QObject::connect(&service, &TrayService::actionStreamClosed, [&] { closed = true; });
    runTask(service.init());
    runTask(service.dispose());
    EXPECT_TRUE(tray.destroyed);
    EXPECT_EQ(tray.listener, nullptr);
    EXPECT_TRUE(closed);
}

} // namespace
