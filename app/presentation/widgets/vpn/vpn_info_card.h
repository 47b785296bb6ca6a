#pragma once

#include "models/vpn_info.h"

#include <QWidget>

namespace quelmar {

class InfoRow;

// Whether a VPN is active: the phone may not reach the computer through one.
class VpnInfoCard : public QWidget {
    Q_OBJECT
public:
    explicit VpnInfoCard(QWidget* parent = nullptr);
    void render(const VpnInfo& vpn);
    static QString _getValue(const VpnInfo& vpn);
    InfoRow* row() const { return _row; }

private:
    InfoRow* _row;
};

} // namespace quelmar
