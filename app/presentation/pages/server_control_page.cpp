/*
 * Lays out the server page and keeps it in step with the server bloc. The page holds a header, a
 * fixed-width centre column with the cards and the start/stop button, and a logs drawer on the
 * right. User actions go to the blocs as events. Each stateChanged from the server bloc re-renders
 * every part from the current state, and a language change does the same. The button keeps its own
 * copy of the status, set by render, to choose which event a click sends.
 */
#include "presentation/pages/server_control_page.h"

#include "bedrock/widgets/qlm_button.h"
#include "bedrock/widgets/qlm_separator.h"
#include "bloc/server/server_bloc.h"
#include "bloc/settings/settings_bloc.h"
#include "presentation/widgets/header/app_header.h"
#include "presentation/widgets/logs/logs_drawer.h"
#include "presentation/widgets/main_card/main_card_section.h"
#include "presentation/widgets/sections/port_selector.h"
#include "presentation/widgets/vpn/vpn_info_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quelmar {

ServerActionButton::ServerActionButton(ServerBloc& bloc, QWidget* parent)
    : QWidget(parent)
    , _bloc(bloc)
    , _button(new bedrock::QlmButton(labelKey(_status), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_button);
    connect(_button, &QAbstractButton::clicked, this, &ServerActionButton::_handleServerAction);
}

// From stopped and from error the button starts the server, so both share the start label; any
// status the switch does not return for falls through to it.
QString ServerActionButton::labelKey(ServerStatus status) {
    switch (status) {
    case ServerStatus::starting:
        return QStringLiteral("server.starting");
    case ServerStatus::running:
        return QStringLiteral("server.stopServer");
    case ServerStatus::stopping:
        return QStringLiteral("server.stopping");
    case ServerStatus::stopped:
    case ServerStatus::error:
        break;
    }
    return QStringLiteral("server.startServer");
}

void ServerActionButton::setStatus(ServerStatus status) {
    _status = status;
    // While starting or stopping, the button is disabled and shows loading, so no second event can
    // be sent for a transition in flight.
    const bool busy = status == ServerStatus::starting || status == ServerStatus::stopping;
    _button->setLabelKey(labelKey(status));
    _button->setEnabled(!busy);
    _button->setLoading(busy);
}

// A click while starting or stopping sends nothing; from error a click retries the start.
void ServerActionButton::_handleServerAction() {
    if (_status == ServerStatus::stopped || _status == ServerStatus::error) {
        _bloc.add(OnStartServer{});
    } else if (_status == ServerStatus::running) {
        _bloc.add(OnStopServer{});
    }
}

ServerControlPage::ServerControlPage(ServerBloc& serverBloc, HeaderContext header, QWidget* parent)
    : Retranslating(parent)
    , _bloc(serverBloc)
    , _headerContext(std::move(header)) {
    setProperty("qlm", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    _header = new AppHeader(_headerContext, this);
    left->addWidget(_header);
    auto* centre = new QWidget(this);
    // With the fixed width and the centred alignment below, the column stays 500 pixels wide and
    // centred however wide the window grows; the two stretches centre it vertically.
    centre->setFixedWidth(500);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 16, 0, 20);
    column->setSpacing(0);
    _mainCard = new MainCardSection(centre);
    _vpnCard = new VpnInfoCard(centre);
    _actionButton = new ServerActionButton(serverBloc, centre);
    column->addStretch();
    column->addWidget(_mainCard);
    column->addWidget(new bedrock::QLMSeparator(15, 0, centre));
    column->addWidget(_vpnCard);
    column->addWidget(new bedrock::QLMSeparator(15, 0, centre));
    column->addWidget(_actionButton);
    column->addStretch();
    left->addWidget(centre, 1, Qt::AlignHCenter);
    row->addLayout(left, 1);

    _logs = new LogsDrawer(this);
    row->addWidget(_logs);

    // This refers into the member _headerContext, so capturing it by reference stays valid as long
    // as the page, which also owns the connection.
    SettingsBloc& settings = _headerContext.settingsBloc;
    connect(_mainCard->serverInfo()->portSelector(), &PortSelector::portChanged, this,
            [this, &settings](int port) {
                // The settings bloc stores the new port and the server bloc uses it.
                settings.add(OnChangePort{port});
                _bloc.add(OnSetPort{port});
            });
    connect(_logs, &LogsDrawer::clearRequested, this, [this] { _bloc.add(OnClearLogs{}); });
    connect(&serverBloc, &bedrock::BlocSignals::stateChanged, this, &ServerControlPage::render);
    // Renders once now, so the page shows the current state before the first change arrives.
    render();
}

void ServerControlPage::render() {
    const ServerState& state = _bloc.state();
    _mainCard->render(state.status, state.ipAddress, state.macAddress, state.port);
    _vpnCard->render(state.vpnInfo);
    _actionButton->setStatus(state.status);
    _logs->setLogs(state.logs);
}

void ServerControlPage::retranslate() {
    // Values that are texts of their own ("not available") follow the language too.
    render();
}

} // namespace quelmar
