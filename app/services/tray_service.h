/*
 * Declares the tray service, its action enum and a text form of that enum for logging. The enum is
 * declared as a metatype so it can travel inside QVariant and through queued signal connections.
 */
#pragma once

#include "platform/tray_facility.h"

#include <QMetaType>
#include <QObject>

namespace bedrock {
class LoggerService;
}

namespace quelmar {

enum class TrayAction { openWindow, startServer, stopServer, exit };

// "TrayAction.exit" and so on.
QString trayActionText(TrayAction action);

// Owns the tray icon and its five-entry menu; turns clicks into actions on actionStream
// (connect queued). It acts on nothing itself.
class TrayService : public QObject, public TrayListener {
    Q_OBJECT
public:
    TrayService(bedrock::LoggerService& logger, TrayFacility& tray, QObject* parent = nullptr);

    QCoro::Task<> init();
    QCoro::Task<> setServerRunning(bool running);
    QCoro::Task<> updateLabels(QString open, QString startServer, QString stopServer, QString exit);
    QCoro::Task<> dispose();

    void onTrayIconMouseDown() override;
    void onTrayIconRightMouseDown() override;
    void onTrayMenuItemClick(const TrayMenuEntry& item) override;

    // Builds the entries from the current labels and _serverRunning without touching the tray;
    // _updateMenu is what hands them over.
    QList<TrayMenuEntry> _buildMenu() const;

Q_SIGNALS:
    void actionStream(quelmar::TrayAction action);
    void actionStreamClosed();

private:
    QCoro::Task<> _updateMenu();

    bedrock::LoggerService& _logger;
    TrayFacility& _tray;
    // Starts false, so the first menu offers Start. Only setServerRunning changes it.
    bool _serverRunning = false;
    QString _openLabel = QStringLiteral("Open Quelmar");
    QString _startLabel = QStringLiteral("Start Server");
    QString _stopLabel = QStringLiteral("Stop Server");
    QString _exitLabel = QStringLiteral("Exit");
};

} // namespace quelmar

Q_DECLARE_METATYPE(quelmar::TrayAction)
