/*
 * Keeps a tray icon's menu in step with the server state and the label texts, and turns tray
 * callbacks into TrayAction signals. init sets the icon, the tooltip and the menu before it
 * registers this object as listener, so callbacks are wired only once the menu is in place. Each
 * change to _serverRunning or to the labels rebuilds the whole menu through _updateMenu. dispose
 * unregisters the listener before it destroys the tray, then signals that the action stream is
 * closed.
 */
#include "services/tray_service.h"

#include "bedrock/async/spawn.h"
#include "bedrock/services/logger_service.h"

namespace quelmar {

namespace {
const QString tag = QStringLiteral("TrayService");
const QString iconAsset = QStringLiteral("assets/icons/app_icon_tray.ico");
} // namespace

QString trayActionText(TrayAction action) {
    switch (action) {
    case TrayAction::openWindow:
        return QStringLiteral("TrayAction.openWindow");
    case TrayAction::startServer:
        return QStringLiteral("TrayAction.startServer");
    case TrayAction::stopServer:
        return QStringLiteral("TrayAction.stopServer");
    case TrayAction::exit:
        break;
    }
    return QStringLiteral("TrayAction.exit");
}

TrayService::TrayService(bedrock::LoggerService& logger, TrayFacility& tray, QObject* parent)
    : QObject(parent)
    , _logger(logger)
    , _tray(tray) {}

QCoro::Task<> TrayService::init() {
    _logger.log(QStringLiteral("🔍 Using tray icon: ") + iconAsset, tag);
    co_await _tray.setIcon(iconAsset);
    co_await _tray.setToolTip(QStringLiteral("Quelmar Desktop"));
    co_await _updateMenu();
    _tray.setListener(this);
    _logger.log(QStringLiteral("✅ TrayService initialized"), tag, bedrock::LogLevel::success);
}

QCoro::Task<> TrayService::setServerRunning(bool running) {
    // Skipping an unchanged state avoids handing the tray an identical menu.
    if (running == _serverRunning) {
        co_return;
    }
    _serverRunning = running;
    co_await _updateMenu();
}

QCoro::Task<> TrayService::updateLabels(QString open, QString startServer, QString stopServer, QString exit) {
    _openLabel = std::move(open);
    _startLabel = std::move(startServer);
    _stopLabel = std::move(stopServer);
    _exitLabel = std::move(exit);
    co_await _updateMenu();
}

QCoro::Task<> TrayService::dispose() {
    _tray.setListener(nullptr);
    co_await _tray.destroy();
    Q_EMIT actionStreamClosed();
}

// The middle entry is either stop or start depending on _serverRunning, so the menu offers only
// the action that applies. These keys must match the strings that onTrayMenuItemClick tests.
QList<TrayMenuEntry> TrayService::_buildMenu() const {
    return {{QStringLiteral("open"), _openLabel},
            TrayMenuEntry::separator(),
            _serverRunning ? TrayMenuEntry{QStringLiteral("stop"), _stopLabel}
                           : TrayMenuEntry{QStringLiteral("start"), _startLabel},
            TrayMenuEntry::separator(),
            {QStringLiteral("exit"), _exitLabel}};
}

QCoro::Task<> TrayService::_updateMenu() {
    co_await _tray.setContextMenu(_buildMenu());
}

void TrayService::onTrayIconMouseDown() {
    Q_EMIT actionStream(TrayAction::openWindow);
}

void TrayService::onTrayIconRightMouseDown() {
    // Popping up the menu is asynchronous but this callback is not, so the task is spawned;
    // anything it throws goes to the unhandled-error sink instead of vanishing.
    bedrock::spawn(_tray.popUpContextMenu());
}

// A key matching none of the four, such as a separator's, emits nothing.
void TrayService::onTrayMenuItemClick(const TrayMenuEntry& item) {
    if (item.key == QStringLiteral("open")) {
        Q_EMIT actionStream(TrayAction::openWindow);
    } else if (item.key == QStringLiteral("start")) {
        Q_EMIT actionStream(TrayAction::startServer);
    } else if (item.key == QStringLiteral("stop")) {
        Q_EMIT actionStream(TrayAction::stopServer);
    } else if (item.key == QStringLiteral("exit")) {
        Q_EMIT actionStream(TrayAction::exit);
    }
}

} // namespace quelmar
