/*
 * Sets up the outlined button, whose look comes from the style sheet's "outlined" rule. refresh
 * sets the translated label and an icon whose pixmaps are painted in the primary colour of the
 * window's theme. A language or palette change triggers refresh again, so the text and the painted
 * icon colour stay current.
 */
#include "bedrock/widgets/qlm_outlined_button.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/icon_label.h"

#include <QEvent>

namespace bedrock {

QlmOutlinedButton::QlmOutlinedButton(const QString& labelKey, const QString& glyph, int iconSize,
                                     QWidget* parent)
    : QPushButton(parent)
    , _labelKey(labelKey)
    , _glyph(glyph)
    , _iconSize(iconSize) {
    setProperty("qlm", QStringLiteral("outlined"));
    setFont(AppTheme::font(TextStyle::titleMedium));
    setIconSize(QSize(iconSize, iconSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refresh();
}

// The icon colour is painted into its pixmaps, so the colour must be rebuilt here; the style sheet
// cannot change it.
void QlmOutlinedButton::refresh() {
    setText(bedrock::tr(_labelKey));
    setIcon(glyphIcon(_glyph, _iconSize, AppTheme::of(this).colors().primary));
}

void QlmOutlinedButton::changeEvent(QEvent* event) {
    // When apply sets a new palette, children receive PaletteChange, which redraws the icon for
    // the new theme. LanguageChange re-reads the label.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        refresh();
    }
    QPushButton::changeEvent(event);
}

} // namespace bedrock
