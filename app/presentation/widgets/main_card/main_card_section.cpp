/*
 * Builds the main status card: a fixed-width power column on the left, a vertical thin line, and
 * an info column on the right with IP, MAC and port rows separated by horizontal lines.
 * MainCardSection::render is the single entry for new state: it passes the status to the power
 * column and the addresses, port and status to the info column. The power column keeps the last
 * status so retranslate can rebuild its text from it, and the info column decides from the status
 * whether the port field may be edited.
 */
#include "presentation/widgets/main_card/main_card_section.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "presentation/widgets/main_card/info_row.h"
#include "presentation/widgets/main_card/power_status_indicator.h"
#include "presentation/widgets/sections/port_selector.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

// The line is fixed at 1 px across its orientation and stretches along it; the "qlm" property plus
// WA_StyledBackground let the style sheet paint a plain QWidget.
QWidget* thinLine(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setProperty("qlm",
                      orientation == Qt::Horizontal ? QStringLiteral("hline") : QStringLiteral("vline"));
    line->setAttribute(Qt::WA_StyledBackground);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
    } else {
        line->setFixedWidth(1);
    }
    return line;
}

PowerStatusSection::PowerStatusSection(QWidget* parent)
    : Retranslating(parent)
    , _indicator(new PowerStatusIndicator(this))
    , _text(new QLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 16, 8, 16);
    column->setSpacing(12);
    // The stretches above and below keep the indicator and text centred vertically in the column.
    column->addStretch();
    column->addWidget(_indicator, 0, Qt::AlignHCenter);
    _text->setFont(AppTheme::font(TextStyle::titleSmall));
    _text->setAlignment(Qt::AlignCenter);
    _text->setWordWrap(true);
    column->addWidget(_text);
    column->addStretch();
    retranslate();
}

// Returns a translation key, not text; stopped, error and any value outside the switch all give
// "status.serverStopped".
QString PowerStatusSection::_getStatusText(ServerStatus status) {
    switch (status) {
    case ServerStatus::starting:
        return QStringLiteral("status.starting");
    case ServerStatus::running:
        return QStringLiteral("status.serverRunning");
    case ServerStatus::stopping:
        return QStringLiteral("status.stopping");
    case ServerStatus::stopped:
    case ServerStatus::error:
        break;
    }
    return QStringLiteral("status.serverStopped");
}

void PowerStatusSection::setStatus(ServerStatus status) {
    // _status is stored before retranslate because retranslate builds the text from it.
    _status = status;
    _indicator->setStatus(status);
    retranslate();
}

QString PowerStatusSection::statusText() const {
    return _text->text();
}

void PowerStatusSection::retranslate() {
    _text->setText(bedrock::tr(_getStatusText(_status)));
}

ServerInfoSection::ServerInfoSection(QWidget* parent)
    : QWidget(parent)
    , _ip(new InfoRow(QStringLiteral("dns"), QStringLiteral("info.ipAddress"), true, this))
    , _mac(new InfoRow(QStringLiteral("fingerprint"), QStringLiteral("info.macAddress"), true, this))
    , _port(new PortSelector(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 14, 20, 14);
    column->setSpacing(10);
    column->addWidget(_ip);
    column->addWidget(thinLine(Qt::Horizontal, this));
    column->addWidget(_mac);
    column->addWidget(thinLine(Qt::Horizontal, this));
    column->addWidget(_port);
}

void ServerInfoSection::render(const std::optional<QString>& ipAddress,
                               const std::optional<QString>& macAddress, int port, ServerStatus status) {
    // A missing address shows the translated fallback; since that text is not empty, the copy
    // button stays visible for it as well.
    const QString notAvailable = bedrock::tr(QStringLiteral("info.notAvailable"));
    _ip->setValue(ipAddress.value_or(notAvailable), true);
    _mac->setValue(macAddress.value_or(notAvailable), true);
    _port->setPort(port);
    // The port can be edited only while stopped or running; starting, stopping and error disable
    // the field.
    _port->setFieldEnabled(status == ServerStatus::stopped || status == ServerStatus::running);
}

MainCardSection::MainCardSection(QWidget* parent)
    : QWidget(parent)
    , _power(new PowerStatusSection(this))
    , _info(new ServerInfoSection(this)) {
    setProperty("qlm", QStringLiteral("card"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumHeight(220);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The width is fixed, so the info column gets all width that remains.
    _power->setFixedWidth(160);
    row->addWidget(_power);
    row->addWidget(thinLine(Qt::Vertical, this));
    row->addWidget(_info, 1);
}

void MainCardSection::render(ServerStatus status, const std::optional<QString>& ipAddress,
                             const std::optional<QString>& macAddress, int port) {
    _power->setStatus(status);
    _info->render(ipAddress, macAddress, port, status);
}

} // namespace quelmar
