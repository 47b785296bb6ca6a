#pragma once

#include "bedrock/widgets/retranslating.h"
#include "models/server_status.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace quelmar {

class PortSelector;
class PowerStatusIndicator;
class InfoRow;

// The indicator above the status text.
class PowerStatusSection : public bedrock::Retranslating<QWidget> {
    Q_OBJECT
public:
    explicit PowerStatusSection(QWidget* parent = nullptr);
    void setStatus(ServerStatus status);
    static QString _getStatusText(ServerStatus status);
    QString statusText() const;
    PowerStatusIndicator* indicator() const { return _indicator; }

protected:
    void retranslate() override;

private:
    ServerStatus _status = ServerStatus::stopped;
    PowerStatusIndicator* _indicator;
    QLabel* _text;
};

// IP address, MAC address and the port row, separated by thin lines.
class ServerInfoSection : public QWidget {
    Q_OBJECT
public:
    explicit ServerInfoSection(QWidget* parent = nullptr);
    void render(const std::optional<QString>& ipAddress, const std::optional<QString>& macAddress, int port,
                ServerStatus status);

    InfoRow* ipRow() const { return _ip; }
    InfoRow* macRow() const { return _mac; }
    PortSelector* portSelector() const { return _port; }

private:
    InfoRow* _ip;
    InfoRow* _mac;
    PortSelector* _port;
};

// The card with the status on the left and the connection details on the right.
class MainCardSection : public QWidget {
    Q_OBJECT
public:
    explicit MainCardSection(QWidget* parent = nullptr);
    void render(ServerStatus status, const std::optional<QString>& ipAddress,
                const std::optional<QString>& macAddress, int port);

    PowerStatusSection* powerStatus() const { return _power; }
    ServerInfoSection* serverInfo() const { return _info; }

private:
    PowerStatusSection* _power;
    ServerInfoSection* _info;
};

// A thin line between two parts.
QWidget* thinLine(Qt::Orientation orientation, QWidget* parent);

} // namespace quelmar
