/*
 * Declares the Qt tray, which owns its icon and menu but not its listener; the listener has to
 * stay alive while it is set, since the click handlers call it.
 */
#pragma once

#include "platform/tray_facility.h"

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace quelmar {

// The tray through QSystemTrayIcon; needs a QApplication.
class QtTrayFacility final : public TrayFacility {
public:
    QtTrayFacility();
    // Defined out of line because the header only forward-declares the owned Qt types.
    ~QtTrayFacility() override;

    QCoro::Task<> setIcon(const QString& path) override;
    QCoro::Task<> setToolTip(const QString& text) override;
    QCoro::Task<> setContextMenu(const QList<TrayMenuEntry>& entries) override;
    QCoro::Task<> popUpContextMenu() override;
    QCoro::Task<> destroy() override;
    void setListener(TrayListener* listener) override { _listener = listener; }

private:
    std::unique_ptr<QSystemTrayIcon> _icon;
    std::unique_ptr<QMenu> _menu;
    TrayListener* _listener = nullptr;
};

} // namespace quelmar
