#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <stdexcept>

namespace quelmar {

struct TrayMenuEntry {
    QString key;
    QString label;
    bool enabled = true;
    bool isSeparator = false;

    static TrayMenuEntry separator() { return {{}, {}, false, true}; }
    friend bool operator==(const TrayMenuEntry&, const TrayMenuEntry&) = default;
};

class TrayListener {
public:
    virtual ~TrayListener() = default;
    virtual void onTrayIconMouseDown() = 0;
    virtual void onTrayIconRightMouseDown() = 0;
    virtual void onTrayMenuItemClick(const TrayMenuEntry& item) = 0;
};

// The system tray: one icon with a tooltip and a context menu.
class TrayFacility {
public:
    virtual ~TrayFacility() = default;
    // Throws std::runtime_error when the desktop has no system tray.
    virtual QCoro::Task<> setIcon(const QString& path) = 0;
    virtual QCoro::Task<> setToolTip(const QString& text) = 0;
    virtual QCoro::Task<> setContextMenu(const QList<TrayMenuEntry>& entries) = 0;
    // Shows the menu without bringing the program to the front.
    virtual QCoro::Task<> popUpContextMenu() = 0;
    virtual QCoro::Task<> destroy() = 0;
    virtual void setListener(TrayListener* listener) = 0;
};

// For a machine without a desktop: there is no tray to put an icon in.
class UnavailableTrayFacility final : public TrayFacility {
public:
    explicit UnavailableTrayFacility(QString reason)
        : _reason(std::move(reason)) {}

    QCoro::Task<> setIcon(const QString&) override { throw std::runtime_error(_reason.toStdString()); }
    QCoro::Task<> setToolTip(const QString&) override { co_return; }
    QCoro::Task<> setContextMenu(const QList<TrayMenuEntry>&) override { co_return; }
    QCoro::Task<> popUpContextMenu() override { co_return; }
    QCoro::Task<> destroy() override { co_return; }
    void setListener(TrayListener*) override {}

private:
    QString _reason;
};

} // namespace quelmar
