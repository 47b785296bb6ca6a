/*
 * Draws the power indicator and animates its changes. Four QVariantAnimations hold what is drawn:
 * colour, glow strength and symbol opacity each move to a new target over changeMs when setStatus
 * changes the status, and a looping 0 to 1 value drives a ring that grows while running. Each
 * animation's valueChanged triggers a repaint, and paintEvent reads their current values.
 * showEvent and hideEvent start and stop the work so nothing runs while the widget is hidden.
 */
#include "presentation/widgets/main_card/power_status_indicator.h"

#include "bedrock/theme/app_theme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace quelmar {

namespace {
// The drawing is a 120 square; the glow spills past it, so the widget leaves room around it.
constexpr int side = 120 + 2 * 20;
// Diameter of the main circle: radius 50 inside the 160 square, leaving room for the pulse ring
// (up to radius 60) and the glow (up to radius 68).
constexpr double circle = 100;
constexpr double glowBlur = 16;
constexpr double glowSpread = 2;

// Transitional states dim the symbol to 0.6; every other status draws it fully opaque.
double symbolOpacityFor(ServerStatus status) {
    return status == ServerStatus::starting || status == ServerStatus::stopping ? 0.6 : 1.0;
}
} // namespace

PowerStatusIndicator::PowerStatusIndicator(QWidget* parent)
    : QWidget(parent)
    , _pulseController(new QVariantAnimation(this))
    , _colour(new QVariantAnimation(this))
    , _glow(new QVariantAnimation(this))
    , _symbolOpacity(new QVariantAnimation(this)) {
    setFixedSize(side, side);
    _pulseController->setDuration(pulseMs);
    _pulseController->setStartValue(0.0);
    _pulseController->setEndValue(1.0);
    _pulseController->setEasingCurve(QEasingCurve::OutCubic);
    // A loop count of -1 repeats the pulse until it is stopped.
    _pulseController->setLoopCount(-1);
    // Equal start and end values give every animation a valid current value from the start: the
    // stopped colour, no glow, full opacity.
    _colour->setStartValue(_getColor(_status));
    _colour->setEndValue(_getColor(_status));
    _glow->setStartValue(0.0);
    _glow->setEndValue(0.0);
    _symbolOpacity->setStartValue(1.0);
    _symbolOpacity->setEndValue(1.0);
    for (QVariantAnimation* animation : {_pulseController, _colour, _glow, _symbolOpacity}) {
        if (animation != _pulseController) {
            animation->setDuration(changeMs);
        }
        connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        // Setting the time without starting puts each transition at its end value and the pulse at
        // 0, so paintEvent has values before any start.
        animation->setCurrentTime(animation == _pulseController ? 0 : changeMs);
    }
}

QColor PowerStatusIndicator::_getColor(ServerStatus status) {
    switch (status) {
    case ServerStatus::running:
        return QColor(0xFF4CAF50);
    case ServerStatus::starting:
    case ServerStatus::stopping:
        return QColor(0xFFFFA726);
    case ServerStatus::stopped:
    case ServerStatus::error:
        break;
    }
    return QColor(0xFFE53935);
}

void PowerStatusIndicator::setStatus(ServerStatus status) {
    // The same status again starts nothing, so repeated renders do not restart transitions.
    if (status == _status) {
        return;
    }
    _status = status;
    animateTo(_colour, _getColor(status));
    // The glow strength is 1 only while running and fades to 0 otherwise.
    animateTo(_glow, status == ServerStatus::running ? 1.0 : 0.0);
    animateTo(_symbolOpacity, symbolOpacityFor(status));
    _updateAnimation();
}

void PowerStatusIndicator::animateTo(QVariantAnimation* animation, const QVariant& target) {
    // Starting from the current value lets an interrupted transition continue from what is drawn;
    // e.g. going back halfway through a colour change starts at the mixed colour instead of
    // jumping.
    const QVariant from =
        animation->currentValue().isValid() ? animation->currentValue() : animation->endValue();
    animation->stop();
    animation->setStartValue(from);
    animation->setEndValue(target);
    // While hidden the animation jumps straight to its end, so the new value is in place when the
    // widget is shown.
    if (isVisible()) {
        animation->start();
    } else {
        // Nobody sees the change: no need to animate it.
        animation->setCurrentTime(animation->duration());
    }
    // Repaints even when nothing is animating, since the value may have jumped.
    update();
}

void PowerStatusIndicator::_updateAnimation() {
    if (_status == ServerStatus::running) {
        // A running pulse is left alone, since restarting it would reset its phase.
        if (isVisible() && _pulseController->state() != QAbstractAnimation::Running) {
            _pulseController->start();
        }
    } else {
        _pulseController->stop();
        // Resetting to 0 makes the next start begin at the smallest ring.
        _pulseController->setCurrentTime(0);
    }
}

QColor PowerStatusIndicator::currentColor() const {
    return _colour->currentValue().value<QColor>();
}

bool PowerStatusIndicator::isPulsing() const {
    return _pulseController->state() == QAbstractAnimation::Running;
}

double PowerStatusIndicator::pulseValue() const {
    // Reports 0 whenever the status is not running, whatever the pulse animation holds.
    return _status == ServerStatus::running ? _pulseController->currentValue().toDouble() : 0.0;
}

void PowerStatusIndicator::showEvent(QShowEvent*) {
    // Only the pulse needs resuming; the transitions were finished when the widget was hidden.
    _updateAnimation();
}

void PowerStatusIndicator::hideEvent(QHideEvent*) {
    // Hidden in the tray: no animation may wake the program up.
    _pulseController->stop();
    _pulseController->setCurrentTime(0);
    for (QVariantAnimation* animation : {_colour, _glow, _symbolOpacity}) {
        // The time is set to the end before stopping so the finished value is what stays drawn.
        if (animation->state() == QAbstractAnimation::Running) {
            animation->setCurrentTime(animation->duration());
            animation->stop();
        }
    }
}

void PowerStatusIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QColor colour = _colour->currentValue().value<QColor>();
    const double glow = _glow->currentValue().toDouble();

    if (_status == ServerStatus::running) {
        // The ring grows from diameter 100 to 120 and fades from alpha 0.5 to 0; at v = 0.5 it is
        // 110 wide at alpha 0.25.
        const double v = pulseValue();
        const double diameter = circle + 20 * v;
        painter.setPen(QPen(bedrock::withAlpha(colour, (1 - v) * 0.5), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, diameter / 2, diameter / 2);
    }
    if (glow > 0) {
        // With inner 52 and outer 68, the gradient holds alpha 0.3 * glow up to the stop at 52/68
        // (about 0.76), then fades to 0 at radius 68.
        const double inner = circle / 2 + glowSpread;
        const double outer = inner + glowBlur;
        QRadialGradient gradient(centre, outer);
        gradient.setColorAt(0, bedrock::withAlpha(colour, 0.3 * glow));
        gradient.setColorAt(inner / outer, bedrock::withAlpha(colour, 0.3 * glow));
        gradient.setColorAt(1, bedrock::withAlpha(colour, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(centre, outer, outer);
        // The face stays the card's colour; only the rim glows.
        painter.setBrush(bedrock::AppTheme::of(this).colors().card);
        painter.drawEllipse(centre, circle / 2, circle / 2);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 3));
    // The 3 px pen is centred on radius 48.5, so the stroke's outer edge sits exactly at radius
    // 50.
    painter.drawEllipse(centre, circle / 2 - 1.5, circle / 2 - 1.5);

    painter.setFont(bedrock::AppTheme::iconFont(44));
    // The opacity is set after all shapes are drawn, so it dims only the power glyph.
    painter.setOpacity(_symbolOpacity->currentValue().toDouble());
    painter.setPen(colour);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("power_settings_new"));
}

} // namespace quelmar
