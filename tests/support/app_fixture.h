/*
 * Gives each test the full set of platform services, built from fakes, a local HTTP server and a
 * temporary configuration folder, plus a window manager that records every call made to it. A test
 * passes platform() to the code under test, then checks the fakes, the recorded window operations
 * and the log lines from messages(). The fakes are shared pointers held by the fixture, so the
 * services and the test see the same objects.
 */
#pragma once

#include "fakes.h"
#include "local_http_server.h"
#include "loopback.h"
#include "run_task.h"

#include "bedrock/di/service_locator.h"
#include "core/bootstrap/window_manager.h"
#include "core/di/platform_services.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// Records what the start-up and the shell do to the window.
class RecordingWindowManager final : public quelmar::WindowManager {
public:
    // Each call adds one line: a 640 by 480 window titled Main gives "visible 640x480 Main". The
    // visible flag follows the last configure, show or hide call.
    void configureVisible(QSize size, const QString& title) override {
        operations << "visible " + sizeText(size) + " " + title;
        visible = true;
    }
    void configureHidden(QSize size, const QString& title) override {
        operations << "hidden " + sizeText(size) + " " + title;
        visible = false;
    }
    void showAndFocus() override {
        operations << "show";
        visible = true;
    }
    void hide() override {
        operations << "hide";
        visible = false;
    }
    bool isVisible() const override { return visible; }

    QStringList operations;
    bool visible = false;

private:
    static QString sizeText(QSize size) {
        return QString::number(size.width()) + "x" + QString::number(size.height());
    }
};

// Everything the program registers, with fakes for what touches the system, in a registry of its
// own and a configuration folder of its own.
class AppFixture : public ::testing::Test {
protected:
    // Every request to the local server gets status 200 with this body until a test calls respond
    // or staySilent.
    AppFixture() { http.respond(200, "2.1.1\n"); }
    // Empties the registry before any member is destroyed. The log is declared last and so goes
    // first, while registered services may still hold the log sink that writes into it.
    ~AppFixture() override { locator.reset(); }

    // Builds a fresh set on each call. Both process runners are the one fake, so its started and
    // ran lists hold query and power commands together. The website and docs URLs reach the same
    // local server.
    quelmar::PlatformServices platform() {
        quelmar::PlatformServices services;
        services.deployment.websiteBaseUrl = http.baseUrl();
        services.deployment.docsBaseUrl = http.baseUrl() + "/docs";
        services.preferencesPath = dir.filePath("config/settings.json");
        services.executablePath = "/opt/quelmar/quelmar_desktop";
        // Captures this, so the services must not outlive the fixture.
        services.logSink = [this](const bedrock::LogRecord& record) { log.push_back(record); };
        services.queryRunner = runner;
        services.powerRunner = runner;
        services.interfaces = interfaces;
        services.networkBackend = backend;
        services.tray = tray;
        services.urlOpener = opener;
        services.network = std::make_shared<QNetworkAccessManager>();
        services.autoStart =
            quelmar::makeLinuxAutoStartBackend(services.executablePath, dir.filePath("autostart"));
        services.serverTiming = {std::chrono::milliseconds(100), std::chrono::milliseconds(200)};
        return services;
    }

    QStringList messages() const {
        QStringList result;
        for (const auto& record : log) {
            result << record.message;
        }
        return result;
    }

    QTemporaryDir dir;
    LocalHttpServer http;
    bedrock::ServiceLocator locator;
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
    std::shared_ptr<FakeInterfaceLister> interfaces = std::make_shared<FakeInterfaceLister>();
    std::shared_ptr<FakeNetworkBackend> backend = std::make_shared<FakeNetworkBackend>();
    std::shared_ptr<FakeTrayFacility> tray = std::make_shared<FakeTrayFacility>();
    std::shared_ptr<FakeUrlOpener> opener = std::make_shared<FakeUrlOpener>();
    std::vector<bedrock::LogRecord> log;
};

} // namespace testsupport
