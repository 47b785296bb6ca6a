#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

namespace bedrock {

// A turning arc. It turns only while it is shown, so a hidden window costs no wake-ups.
class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(int size, qreal strokeWidth, QWidget* parent = nullptr);
    // Drawn in the theme's primary colour unless given one.
    void setColour(const QColor& colour);
    bool isTurning() const { return _timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    qreal _strokeWidth;
    QColor _colour;
    int _angle = 0;
    QBasicTimer _timer;
};

} // namespace bedrock
