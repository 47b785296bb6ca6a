/*
 * Provides test doubles for the process runner, interface lister, network backend, tray and URL
 * opener, plus a capture of logger output. Each fake keeps its answers in public fields that a
 * test sets beforehand and its observations in fields the test reads afterwards. The fakes never
 * touch the system: programs, lookups, tray changes and opened URLs are only recorded.
 */
#pragma once

#include "bedrock/services/logger_service.h"
#include "platform/process_runner.h"

#include <QStringList>

#include <functional>

#include <vector>

namespace testsupport {

// The defaulted equality lets tests compare whole lists of recorded programs with EXPECT_EQ.
struct StartedProgram {
    QString program;
    QStringList arguments;
    friend bool operator==(const StartedProgram&, const StartedProgram&) = default;
};

// Records what would have been started; never starts anything.
class FakeProcessRunner final : public quelmar::ProcessRunner {
public:
    // Records the call before running onStart, so a hook that inspects started already sees this
    // program. A non-empty failure makes the start fail with that text.
    QCoro::Task<quelmar::DetachedStart> startDetached(const QString& program,
                                                      const QStringList& arguments) override {
        started.push_back({program, arguments});
        if (onStart) {
            onStart();
        }
        if (!failure.isEmpty()) {
            co_return quelmar::DetachedStart{false, failure};
        }
        co_return quelmar::DetachedStart{true, {}};
    }

    // Answers are used front first: with two results queued, the third call gets a failed result
    // with exit code -1 and "no such program".
    QCoro::Task<quelmar::ProcessResult> run(const QString& program, const QStringList& arguments) override {
        ran.push_back({program, arguments});
        if (results.empty()) {
            co_return quelmar::ProcessResult{false, -1, {}, QStringLiteral("no such program")};
        }
        quelmar::ProcessResult result = results.front();
        results.erase(results.begin());
        co_return result;
    }

    std::vector<StartedProgram> started;
    // Runs at the moment a program would start.
    std::function<void()> onStart;
    QString failure;
    std::vector<StartedProgram> ran;
    // Answers for run(), in order; when empty the program "cannot be started".
    std::vector<quelmar::ProcessResult> results;
};

// Keeps every diagnostic line a logger is given.
class LogCapture {
public:
    // Replaces the logger's sink. The sink captures this, so the capture must outlive any logging
    // through that logger.
    explicit LogCapture(bedrock::LoggerService& logger) {
        logger.setSink([this](const bedrock::LogRecord& record) { records.push_back(record); });
    }

    QStringList messages() const {
        QStringList result;
        for (const auto& record : records) {
            result << record.message;
        }
        return result;
    }

    std::vector<bedrock::LogRecord> records;
};

} // namespace testsupport

#include "platform/interface_lister.h"
#include "services/network_backend.h"

#include "platform/tray_facility.h"
#include "platform/url_opener.h"

#include <QHash>

namespace testsupport {

class FakeInterfaceLister final : public quelmar::InterfaceLister {
public:
    QList<quelmar::NetworkInterfaceEntry> list() const override { return interfaces; }
    QList<quelmar::NetworkInterfaceEntry> interfaces;
};

// An interface with IPv4 addresses only, kernel name equal to its shown name.
inline quelmar::NetworkInterfaceEntry ipv4Interface(const QString& name, const QStringList& addresses) {
    quelmar::NetworkInterfaceEntry entry{name, name, {}};
    for (const QString& address : addresses) {
        entry.addresses.append({address, true, false});
    }
    return entry;
}

class FakeNetworkBackend final : public quelmar::NetworkBackend {
public:
    QCoro::Task<std::optional<QString>> activeInternetIp() override { co_return activeIp; }
    // Every lookup is recorded, including those for an address with no entry in macs, which answer
    // nullopt.
    QCoro::Task<std::optional<QString>> macAddress(const QString& ip) override {
        macLookups << ip;
        co_return macs.contains(ip) ? std::optional(macs.value(ip)) : std::nullopt;
    }

    std::optional<QString> activeIp;
    QHash<QString, QString> macs;
    QStringList macLookups;
};

class FakeTrayFacility final : public quelmar::TrayFacility {
public:
    // Throws before storing, so after a failure icon still holds the last path that succeeded.
    QCoro::Task<> setIcon(const QString& path) override {
        if (!failure.isEmpty()) {
            throw std::runtime_error(failure.toStdString());
        }
        icon = path;
        co_return;
    }
    QCoro::Task<> setToolTip(const QString& text) override {
        toolTip = text;
        co_return;
    }
    // Counts every update, including one that repeats the same entries.
    QCoro::Task<> setContextMenu(const QList<quelmar::TrayMenuEntry>& entries) override {
        menu = entries;
        ++menuUpdates;
        co_return;
    }
    QCoro::Task<> popUpContextMenu() override {
        ++popUps;
        co_return;
    }
    QCoro::Task<> destroy() override {
        destroyed = true;
        co_return;
    }
    // Keeps the pointer as given; nothing here deletes it.
    void setListener(quelmar::TrayListener* newListener) override { listener = newListener; }

    // A separator becomes "---", any other entry "key=label": key "quit" with label "Quit" gives
    // "quit=Quit".
    QStringList labels() const {
        QStringList result;
        for (const quelmar::TrayMenuEntry& entry : menu) {
            result << (entry.isSeparator ? QStringLiteral("---") : entry.key + "=" + entry.label);
        }
        return result;
    }

    QString failure;
    QString icon;
    QString toolTip;
    QList<quelmar::TrayMenuEntry> menu;
    int popUps = 0;
    int menuUpdates = 0;
    bool destroyed = false;
    quelmar::TrayListener* listener = nullptr;
};

class FakeUrlOpener final : public quelmar::UrlOpener {
public:
    bool canOpen(const QUrl&) const override { return openable; }
    // Succeeds whatever openable says; openable only decides what canOpen reports.
    QCoro::Task<bool> open(const QUrl& url) override {
        opened << url.toString();
        co_return true;
    }
    bool openable = true;
    QStringList opened;
};

} // namespace testsupport
