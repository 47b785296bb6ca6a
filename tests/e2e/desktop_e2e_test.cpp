#include "loopback.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

// The desktop end to end runs on an X desktop: Linux and other POSIX systems.
#ifdef Q_OS_UNIX

using namespace testsupport;

namespace {

// xdotool, wmctrl and ImageMagick's import, as a person's hands and eyes on an X desktop.
QString x11(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList windowsNamed(const QString& name, bool onlyVisible = true) {
    QStringList arguments{"search"};
    if (onlyVisible) {
        arguments << "--onlyvisible";
    }
    arguments << "--name"
              << "^" + name + "$";
    return x11("xdotool", arguments).split('\n', Qt::SkipEmptyParts);
}

QSize windowSize(const QString& id) {
    const QString shell = x11("xdotool", {"getwindowgeometry", "--shell", id});
    const auto value = [&](const QString& key) {
        return QRegularExpression(key + "=(\\d+)").match(shell).captured(1).toInt();
    };
    return {value("WIDTH"), value("HEIGHT")};
}

void click(const QString& window, QPoint at, int button = 1) {
    x11("xdotool", {"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                    "click", QString::number(button)});
}

bool answersAPhone(int port) {
    PhoneClient phone;
    if (!phone.connectTo(port, 1s)) {
        return false;
    }
    phone.send("checkServerStatus");
    return phone.waitForBytes(1, 2s);
}

// The built program on the X desktop that the test command starts (Xvfb, a window manager and a
// tray host), always in dry-run mode, with its own home, runtime folder and loopback port.
class DesktopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xdotool").isEmpty()) {
            GTEST_SKIP() << "needs an X desktop with xdotool (the test command provides one)";
        }
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkpath("run");
        QFile::setPermissions(home.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        port = freePort();
    }

    void TearDown() override {
        for (QProcess* process : {&program, &second}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        env.insert("QUELMAR_DRY_RUN", "1");
        return env;
    }

    void start(QProcess& process, const QStringList& extra = {}) {
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QUELMAR_DESKTOP_EXE,
                      QStringList{"--dry-run", "--verbose", "--port", QString::number(port)} + extra);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    QString waitForWindow() {
        QString id;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList found = windowsNamed("Quelmar Desktop");
                id = found.value(0);
                return !id.isEmpty();
            },
            15000));
        return id;
    }

    // The tray icon is the program's small window in the tray host.
    QString trayIcon() {
        for (const QString& id : x11("xdotool", {"search", "--onlyvisible", "--classname", "quelmar_desktop"})
                                     .split('\n', Qt::SkipEmptyParts)) {
            const QSize size = windowSize(id);
            if (size.width() > 0 && size.width() <= 64 && size.height() <= 64) {
                return id;
            }
        }
        return {};
    }

    void screenshot(const QString& name) {
        QDir().mkpath(QStringLiteral(QUELMAR_SCREENSHOT_DIR));
        x11("import", {"-window", "root", QStringLiteral(QUELMAR_SCREENSHOT_DIR) + "/e2e-" + name + ".png"});
    }

    QTemporaryDir home;
    QProcess program;
    QProcess second;
    int port = 0;
};

TEST_F(DesktopProgram, WindowTrayCloseToTraySecondStartAndExitFromTheTray) {
    start(program);
    const QString window = waitForWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(windowSize(window), QSize(935, 515));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trayIcon().isEmpty(); }, 10000)) << "no tray icon";
    EXPECT_FALSE(answersAPhone(port)) << "a normal first start leaves the server stopped";
    QTest::qWait(500);
    screenshot("first-start");

    // The one-time notice covers the page; a click beside it closes it.
    click(window, QPoint(20, 500));
    QTest::qWait(300);
    click(window, QPoint(282, 445));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answersAPhone(port); }, 10000)) << "the page's button starts it";
    screenshot("running");

    x11("wmctrl", {"-c", "Quelmar Desktop"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsNamed("Quelmar Desktop").isEmpty(); }, 5000));
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(answersAPhone(port)) << "hidden in the tray, it still serves phones";

    start(second);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_FALSE(waitForWindow().isEmpty()) << "the second start brings the first window back";

    // Exit from the tray menu: its last item, then "close anyway" in the question.
    const QString icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    click(icon, QPoint(8, 8), 3);
    QString menu;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& id :
                 x11("xdotool", {"search", "--onlyvisible", "--classname", "quelmar_desktop"})
                     .split('\n', Qt::SkipEmptyParts)) {
                const QSize size = windowSize(id);
                if (id != icon && size.width() < 400 && size.height() > 40) {
                    menu = id;
                }
            }
            return !menu.isEmpty();
        },
        5000));
    screenshot("tray-menu");
    const QSize menuSize = windowSize(menu);
    click(menu, QPoint(menuSize.width() / 2, menuSize.height() - 12));
    QTest::qWait(500);
    screenshot("close-question");
    const QString shown = waitForWindow();
    x11("xdotool", {"windowactivate", "--sync", shown});
    // The emphasised button keeps the program; the other one ends it.
    x11("xdotool", {"key", "--window", shown, "Tab", "space"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(answersAPhone(port));
}

TEST_F(DesktopProgram, AMinimizedStartShowsNoWindowServesAtOnceAndEndsCleanlyOnSigterm) {
    start(program, {"--minimized"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return answersAPhone(port); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trayIcon().isEmpty(); }, 10000));
    EXPECT_TRUE(windowsNamed("Quelmar Desktop").isEmpty());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(answersAPhone(port));
}

TEST_F(DesktopProgram, ABrokenDeploymentShowsTheFallbackWhoseQuitEndsWithOne) {
    QProcessEnvironment env = environment();
    env.insert("QUELMAR_DEPLOYMENT_CONFIG", home.filePath("missing.json"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QUELMAR_DESKTOP_EXE, {"--dry-run", "--port", QString::number(port)});
    const QString window = waitForWindow();
    ASSERT_FALSE(window.isEmpty());
    QTest::qWait(300);
    screenshot("fallback");
    // The Quit button has the focus once the window is active and drawn, which a loaded machine
    // may take a while to get to: a press that comes too early is pressed again.
    const bool ended = QTest::qWaitFor(
        [&] {
            x11("xdotool", {"windowactivate", "--sync", window});
            x11("xdotool", {"key", "--window", window, "space"});
            return program.waitForFinished(500);
        },
        20000);
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitCode(), 1);
}

} // namespace

#endif
