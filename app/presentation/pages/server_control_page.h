#pragma once

#include "bedrock/widgets/retranslating.h"
#include "bloc/server/server_state.h"
#include "presentation/widgets/header/header_context.h"

#include <QWidget>

namespace bedrock {
class QlmButton;
}

namespace quelmar {

class AppHeader;
class LogsDrawer;
class MainCardSection;
class ServerBloc;
class VpnInfoCard;

// The start/stop button: its label, state and event follow the server status.
class ServerActionButton : public QWidget {
    Q_OBJECT
public:
    explicit ServerActionButton(ServerBloc& bloc, QWidget* parent = nullptr);
    void setStatus(ServerStatus status);
    bedrock::QlmButton* button() const { return _button; }

    static QString labelKey(ServerStatus status);
    void _handleServerAction();

private:
    ServerBloc& _bloc;
    ServerStatus _status = ServerStatus::stopped;
    bedrock::QlmButton* _button;
};

// The window's one page: a view of the server state that sends the user's wishes as events.
class ServerControlPage : public bedrock::Retranslating<QWidget> {
    Q_OBJECT
public:
    ServerControlPage(ServerBloc& serverBloc, HeaderContext header, QWidget* parent = nullptr);

    AppHeader* header() const { return _header; }
    MainCardSection* mainCard() const { return _mainCard; }
    VpnInfoCard* vpnCard() const { return _vpnCard; }
    ServerActionButton* actionButton() const { return _actionButton; }
    LogsDrawer* logsDrawer() const { return _logs; }

protected:
    void retranslate() override;

private:
    void render();

    ServerBloc& _bloc;
    HeaderContext _headerContext;
    AppHeader* _header;
    MainCardSection* _mainCard;
    VpnInfoCard* _vpnCard;
    ServerActionButton* _actionButton;
    LogsDrawer* _logs;
};

} // namespace quelmar
