/*
 * Covers the whole window with a layer that hosts one panel and catches presses. The constructor
 * sizes the layer to the window and raises it above its siblings; setPanel reparents the panel
 * into the layer, adds a shadow and calls place. resizeEvent calls place again, so the panel keeps
 * its given position or stays centred.
 */
#include "presentation/widgets/overlay_layer.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>

namespace quelmar {

OverlayLayer::OverlayLayer(QWidget* window, bool dimmed)
    : QWidget(window)
    , _dimmed(dimmed) {
    setProperty("qlmLayer", true);
    setGeometry(window->rect());
    show();
    raise();
}

void OverlayLayer::setPanel(QWidget* panel, std::optional<QPoint> position) {
    _panel = panel;
    _position = position;
    panel->setParent(this);
    // Raised: a soft shadow lifts the panel off the page.
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 70));
    panel->setGraphicsEffect(shadow);
    panel->show();
    place();
}

void OverlayLayer::place() {
    if (!_panel) {
        return;
    }
    _panel->adjustSize();
    // Without a position the panel is centred: for an 800x600 layer and a 200x100 panel, (399,299)
    // - (99,49) = (300,250).
    _panel->move(_position.value_or(rect().center() - _panel->rect().center()));
}

void OverlayLayer::mousePressEvent(QMouseEvent* event) {
    // The press is accepted so it does not travel on to the window below.
    event->accept();
    Q_EMIT outsidePressed();
}

void OverlayLayer::paintEvent(QPaintEvent*) {
    if (_dimmed) {
        // Without dimming the layer paints nothing and what lies below stays visible.
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, 96));
    }
}

void OverlayLayer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

} // namespace quelmar
