/*
 * Shows icon-font glyphs as labels and draws them into QIcons. Both take their font from
 * AppTheme::iconFont, which renders the glyph name as one symbol. The label gets its colour from
 * style or palette, while the QIcon has its colour painted into its pixmaps.
 */
#include "bedrock/widgets/icon_label.h"

#include "bedrock/theme/app_theme.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace bedrock {

// The label is a fixed square of the glyph size, with text selection turned off.
IconLabel::IconLabel(const QString& glyph, int size, QWidget* parent)
    : QLabel(glyph, parent) {
    setFont(AppTheme::iconFont(size));
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

QIcon glyphIcon(const QString& glyph, int size, const QColor& colour) {
    QIcon icon;
    // One pixmap at 1x and one at 2x, so QIcon has a sharp image for high-density screens. With
    // the device pixel ratio set, the painter still draws in size×size logical pixels.
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setFont(AppTheme::iconFont(size));
        painter.setPen(colour);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
        // The painter is ended before the pixmap is added to the icon, so the drawing is complete.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace bedrock
