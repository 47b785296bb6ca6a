#pragma once

#include "fakes.h"
#include "local_http_server.h"
#include "loopback.h"
#include "run_task.h"

#include "core/bootstrap/window_manager.h"
#include "core/di/platform_services.h"
#include "di/service_locator.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// Records what the start-up does to the window.
class RecordingWindowManager final : public quelmar::WindowManager {
public:
    QCoro::Task<> ensureInitialized() override { return record("init"); }
    QCoro::Task<> waitUntilReadyToShow() override { return record("ready"); }
    bool isFullScreen() const override { return false; }
    bool isMaximized() const override { return false; }
    bool isMinimized() const override { return minimized; }
    QCoro::Task<> setFullScreen(bool value) override {
        return record(value ? "fullscreen" : "leave-fullscreen");
    }
    QCoro::Task<> unmaximize() override { return record("unmaximize"); }
    QCoro::Task<> restore() override { return record("restore"); }
    QCoro::Task<> setSize(QSize size) override { return record("size " + sizeText(size)); }
    QCoro::Task<> setMinimumSize(QSize size) override { return record("min " + sizeText(size)); }
    QCoro::Task<> setMaximumSize(QSize size) override { return record("max " + sizeText(size)); }
    QCoro::Task<> center() override { return record("center"); }
    QCoro::Task<> setResizable(bool value) override { return record(value ? "resizable" : "fixed"); }
    QCoro::Task<> setMaximizable(bool value) override {
        return record(value ? "maximizable" : "not-maximizable");
    }
    QCoro::Task<> setSkipTaskbar(bool skip) override { return record(skip ? "no-taskbar" : "taskbar"); }
    QCoro::Task<> setTitle(const QString& title) override { return record("title " + title); }
    QCoro::Task<> show() override {
        visible = true;
        return record("show");
    }
    QCoro::Task<> focus() override { return record("focus"); }
    QCoro::Task<> hide() override {
        visible = false;
        return record("hide");
    }

    QStringList operations;
    bool visible = false;
    bool minimized = false;

private:
    static QString sizeText(QSize size) {
        return QString::number(size.width()) + "x" + QString::number(size.height());
    }
    QCoro::Task<> record(const QString& operation) {
        operations << operation;
        co_return;
    }
};

// Everything the program registers, with fakes for what touches the system, in a registry of its
// own and a configuration folder of its own.
class AppFixture : public ::testing::Test {
protected:
    AppFixture() { http.respond(200, "2.1.1\n"); }
    ~AppFixture() override { locator.reset(); }

    quelmar::PlatformServices platform() {
        quelmar::PlatformServices services;
        services.deployment.websiteBaseUrl = http.baseUrl();
        services.deployment.docsBaseUrl = http.baseUrl() + "/docs";
        services.preferencesPath = dir.filePath("config/settings.json");
        services.executablePath = "/opt/quelmar/quelmar_desktop";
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
