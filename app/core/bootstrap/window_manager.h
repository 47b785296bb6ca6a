#pragma once

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

namespace quelmar {

// The main window's operations that the start-up needs; nothing when there is no window.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual QCoro::Task<> waitUntilReadyToShow() = 0;
    virtual bool isFullScreen() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    virtual QCoro::Task<> setFullScreen(bool fullScreen) = 0;
    virtual QCoro::Task<> unmaximize() = 0;
    virtual QCoro::Task<> restore() = 0;
    virtual QCoro::Task<> setSize(QSize size) = 0;
    virtual QCoro::Task<> setMinimumSize(QSize size) = 0;
    virtual QCoro::Task<> setMaximumSize(QSize size) = 0;
    virtual QCoro::Task<> center() = 0;
    virtual QCoro::Task<> setResizable(bool resizable) = 0;
    virtual QCoro::Task<> setMaximizable(bool maximizable) = 0;
    virtual QCoro::Task<> setSkipTaskbar(bool skip) = 0;
    virtual QCoro::Task<> setTitle(const QString& title) = 0;
    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<> hide() = 0;
};

// For --headless: there is no window to shape.
class HeadlessWindowManager final : public WindowManager {
public:
    QCoro::Task<> ensureInitialized() override { co_return; }
    QCoro::Task<> waitUntilReadyToShow() override { co_return; }
    bool isFullScreen() const override { return false; }
    bool isMaximized() const override { return false; }
    bool isMinimized() const override { return false; }
    QCoro::Task<> setFullScreen(bool) override { co_return; }
    QCoro::Task<> unmaximize() override { co_return; }
    QCoro::Task<> restore() override { co_return; }
    QCoro::Task<> setSize(QSize) override { co_return; }
    QCoro::Task<> setMinimumSize(QSize) override { co_return; }
    QCoro::Task<> setMaximumSize(QSize) override { co_return; }
    QCoro::Task<> center() override { co_return; }
    QCoro::Task<> setResizable(bool) override { co_return; }
    QCoro::Task<> setMaximizable(bool) override { co_return; }
    QCoro::Task<> setSkipTaskbar(bool) override { co_return; }
    QCoro::Task<> setTitle(const QString&) override { co_return; }
    QCoro::Task<> show() override { co_return; }
    QCoro::Task<> focus() override { co_return; }
    QCoro::Task<> hide() override { co_return; }
};

} // namespace quelmar
