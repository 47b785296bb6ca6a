#pragma once

#include <QSize>
#include <QString>

namespace quelmar {

// The main window as the start-up and the shell see it. Qt's window calls are synchronous, and so
// is this.
class WindowManager {
public:
    virtual ~WindowManager() = default;
    // Fixed size, centred, in the taskbar, titled; then shown and focused.
    virtual void configureVisible(QSize size, const QString& title) = 0;
    // Fixed size and titled, and kept hidden: a hidden start never flashes the window.
    virtual void configureHidden(QSize size, const QString& title) = 0;
    // Restores a minimized window first.
    virtual void showAndFocus() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
};

// For --headless: there is no window to shape.
class HeadlessWindowManager final : public WindowManager {
public:
    void configureVisible(QSize, const QString&) override {}
    void configureHidden(QSize, const QString&) override {}
    void showAndFocus() override {}
    void hide() override {}
    bool isVisible() const override { return false; }
};

} // namespace quelmar
