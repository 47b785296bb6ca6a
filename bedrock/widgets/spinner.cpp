/*
 * Draws a 270-degree arc that turns only while the widget is shown: showEvent starts a 16 ms timer
 * and hideEvent stops it, each tick adds six degrees to the angle and repaints, and paintEvent
 * draws at that angle in the given colour or else the theme's primary one.
 */
#include "bedrock/widgets/spinner.h"

#include "bedrock/theme/app_theme.h"

#include <QPainter>
#include <QTimerEvent>

namespace bedrock {

namespace {
constexpr int frameMs = 16;
constexpr int degreesPerFrame = 6;
} // namespace

Spinner::Spinner(int size, qreal strokeWidth, QWidget* parent)
    : QWidget(parent)
    , _strokeWidth(strokeWidth) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Spinner::setColour(const QColor& colour) {
    _colour = colour;
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_colour.isValid() ? _colour : AppTheme::of(this).colors().primary, _strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const qreal inset = _strokeWidth / 2 + 1;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts arc angles in sixteenths of a degree and a positive span runs anticlockwise, so
    // negating the start makes the arc move clockwise as _angle grows.
    painter.drawArc(box, -_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*) {
    _timer.start(frameMs, Qt::PreciseTimer, this);
}

void Spinner::hideEvent(QHideEvent*) {
    _timer.stop();
}

void Spinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != _timer.timerId()) {
        return QWidget::timerEvent(event);
    }
    _angle = (_angle + degreesPerFrame) % 360;
    update();
}

} // namespace bedrock
