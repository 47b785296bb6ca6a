/*
 * Shows one VPN row inside a card-styled widget and refills it from a VpnInfo on each render. A
 * disconnected VPN shows a translated "not detected" text. A connected one shows its address, or a
 * translated "connected" text when no address is known.
 */
#include "presentation/widgets/vpn/vpn_info_card.h"

#include "bedrock/locales/json_translator.h"
#include "presentation/widgets/main_card/info_row.h"

#include <QVBoxLayout>

namespace quelmar {

VpnInfoCard::VpnInfoCard(QWidget* parent)
    : QWidget(parent)
    , _row(new InfoRow(QStringLiteral("vpn_lock"), QStringLiteral("VPN"), false, this)) {
    setProperty("qlm", QStringLiteral("card"));
    // QWidget subclasses paint a style-sheet background only with this attribute, so the card
    // property would otherwise style nothing behind the row.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addWidget(_row);
}

QString VpnInfoCard::_getValue(const VpnInfo& vpn) {
    if (!vpn.isConnected) {
        return bedrock::tr(QStringLiteral("vpn.notDetected"));
    }
    // Example: connected with no ipAddress gives the "vpn.connected" text; connected with an
    // address gives that address.
    return vpn.ipAddress.value_or(bedrock::tr(QStringLiteral("vpn.connected")));
}

void VpnInfoCard::render(const VpnInfo& vpn) {
    _row->setValue(_getValue(vpn), vpn.isConnected);
}

} // namespace quelmar
