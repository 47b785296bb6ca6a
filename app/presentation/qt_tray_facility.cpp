/*
 * Puts the tray on screen through Qt's QSystemTrayIcon and a QMenu, both owned by this object and
 * made on demand. setIcon must run first because it creates the icon. Before that, setToolTip does
 * nothing, and a menu that is set is kept and can pop up but is not attached to the icon. Icon
 * clicks and menu choices are passed to the listener when one is set. Each coroutine finishes
 * without suspending.
 */
#include "presentation/qt_tray_facility.h"

#include "bedrock/config/assets.h"

#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <stdexcept>

namespace quelmar {

QtTrayFacility::QtTrayFacility() = default;

QtTrayFacility::~QtTrayFacility() = default;

QCoro::Task<> QtTrayFacility::setIcon(const QString& path) {
    // Throws before creating anything, so a failed call leaves no icon behind.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        throw std::runtime_error("No system tray is available on this desktop");
    }
    // The icon is made once; later calls only change its picture, so the activated connection is
    // never duplicated.
    if (!_icon) {
        _icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(_icon.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             // Only Trigger activations are passed on; context-menu, double-click
                             // and middle-click activations are dropped.
                             if (_listener && reason == QSystemTrayIcon::Trigger) {
                                 _listener->onTrayIconMouseDown();
                             }
                         });
    }
    QIcon icon(bedrock::assetPath(path));
    // Some trays draw .ico poorly; the PNG beside it carries the same picture.
    const QString companion = bedrock::assetPath(QFileInfo(path).path() + QLatin1Char('/') +
                                                 QFileInfo(path).completeBaseName() + QStringLiteral(".png"));
    if (QFileInfo::exists(companion)) {
        icon.addFile(companion);
    }
    _icon->setIcon(icon);
    _icon->show();
    co_return;
}

QCoro::Task<> QtTrayFacility::setToolTip(const QString& text) {
    if (_icon) {
        _icon->setToolTip(text);
    }
    co_return;
}

QCoro::Task<> QtTrayFacility::setContextMenu(const QList<TrayMenuEntry>& entries) {
    auto menu = std::make_unique<QMenu>();
    for (const TrayMenuEntry& entry : entries) {
        if (entry.isSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.label);
        action->setEnabled(entry.enabled);
        // entry is captured by value, so the action keeps its own copy after the caller's list
        // goes away.
        QObject::connect(action, &QAction::triggered, [this, entry] {
            if (_listener) {
                _listener->onTrayMenuItemClick(entry);
            }
        });
    }
    if (_icon) {
        _icon->setContextMenu(menu.get());
    }
    // The old menu is deleted only after the icon has been pointed at the new one, so the icon
    // never refers to a deleted menu.
    _menu = std::move(menu);
    co_return;
}

QCoro::Task<> QtTrayFacility::popUpContextMenu() {
    if (_menu) {
        _menu->popup(QCursor::pos());
    }
    co_return;
}

// After this, a later setIcon makes a new icon and a new activated connection.
QCoro::Task<> QtTrayFacility::destroy() {
    if (_icon) {
        _icon->hide();
        _icon.reset();
    }
    _menu.reset();
    co_return;
}

} // namespace quelmar
