#pragma once

#include "models/server_status.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace quelmar {

// The 120 x 120 power symbol: red, orange or green; while running a glow and a ring that pulses
// outwards every 1500 ms. Its animations run only while the window shows it.
class PowerStatusIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int pulseMs = 1500;
    static constexpr int changeMs = 300;

    explicit PowerStatusIndicator(QWidget* parent = nullptr);

    void setStatus(ServerStatus status);
    ServerStatus status() const { return _status; }

    static QColor _getColor(ServerStatus status);
    bool isPulsing() const;
    // The colour drawn now; it moves to _getColor(status()) over 300 ms.
    QColor currentColor() const;
    double pulseValue() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _updateAnimation();
    void animateTo(QVariantAnimation* animation, const QVariant& target);

    ServerStatus _status = ServerStatus::stopped;
    QVariantAnimation* _pulseController;
    QVariantAnimation* _colour;
    QVariantAnimation* _glow;
    QVariantAnimation* _symbolOpacity;
};

} // namespace quelmar
