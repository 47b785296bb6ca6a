/*
 * Paints the main filled button by hand: a rounded face in the window theme's primary colour, a
 * two-pixel shadow below it, and either the translated label or a centred spinner. setLoading
 * swaps label and spinner and blocks mouse and key input. retranslate re-reads the label through
 * bedrock::tr whenever the key changes or the Retranslating base calls it. resizeEvent keeps the
 * spinner centred, and paintEvent reads the theme on every paint, so colours follow whichever
 * window the button sits in.
 */
#include "bedrock/widgets/qlm_button.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/spinner.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace bedrock {

namespace {
constexpr int radius = 12;
// The height of the face. With the shadow strip, sizeHint asks for 58 px.
constexpr int faceHeight = 56;
constexpr int shadow = 2;
} // namespace

QlmButton::QlmButton(const QString& labelKey, QWidget* parent)
    : Retranslating(parent)
    , _labelKey(labelKey)
    , _spinner(new Spinner(24, 2.5, this)) {
    setFont(AppTheme::font(TextStyle::titleLarge));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _spinner->hide();
    retranslate();
}

void QlmButton::setLabelKey(const QString& key) {
    if (key != _labelKey) {
        _labelKey = key;
        retranslate();
    }
}

void QlmButton::setLoading(bool loading) {
    if (loading == _loading) {
        return;
    }
    _loading = loading;
    _spinner->setVisible(loading);
    setCursor(loading ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// Leaves 24 px on each side of the text, which matches the 24 px taken off when the label is
// elided in paintEvent.
QSize QlmButton::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 48, faceHeight + shadow};
}

void QlmButton::retranslate() {
    setText(bedrock::tr(_labelKey));
}

// While loading, the press is ignored so it passes to the parent and the button never becomes down
// or emits clicked.
void QlmButton::mousePressEvent(QMouseEvent* event) {
    if (_loading) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void QlmButton::mouseReleaseEvent(QMouseEvent* event) {
    if (_loading) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void QlmButton::keyPressEvent(QKeyEvent* event) {
    if (_loading) {
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void QlmButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // Centres the spinner on the face only, excluding the shadow strip at the bottom.
    const QRect face = rect().adjusted(0, 0, 0, -shadow);
    _spinner->move(face.center() - QPoint(_spinner->width() / 2, _spinner->height() / 2));
}

void QlmButton::paintEvent(QPaintEvent*) {
    const ThemeColors& colours = AppTheme::of(this).colors();
    const bool enabled = isEnabled();
    const QColor background = enabled ? colours.primary : withAlpha(colours.primary, 0.5);
    const QColor foreground = enabled ? colours.onPrimary : withAlpha(colours.onPrimary, 0.7);
    // The spinner colour is set on every paint, so it follows the theme and the enabled state.
    _spinner->setColour(foreground);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps antialiased edges crisp. The bottom gives up the shadow rows
    // below the face.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - shadow);
    if (enabled) {
        // Elevation: a soft shadow below the face.
        for (int i = 1; i <= shadow; ++i) {
            QPainterPath path;
            path.addRoundedRect(face.translated(0, i), radius, radius);
            painter.fillPath(path, QColor(0, 0, 0, 28 / i));
        }
    }
    QPainterPath path;
    path.addRoundedRect(face, radius, radius);
    QColor fill = background;
    // Pressed darkens the fill to 110 and hover lightens it to 106. Neither applies while loading
    // or disabled.
    if (enabled && !_loading && isDown()) {
        fill = fill.darker(110);
    } else if (enabled && !_loading && underMouse()) {
        fill = fill.lighter(106);
    }
    painter.fillPath(path, fill);
    if (!_loading) {
        painter.setPen(foreground);
        painter.setFont(font());
        // The label is elided to the face width minus 24 px.
        painter.drawText(face, Qt::AlignCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, int(face.width()) - 24));
    }
}

} // namespace bedrock
