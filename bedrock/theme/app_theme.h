#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace bedrock {

// Every colour role the screens use.
struct ThemeColors {
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor tertiary;
    QColor onTertiary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor background;
    QColor appBar;
    QColor onAppBar;
    QColor card;
};

enum class TextStyle {
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

// The two looks of the program. A window takes one with apply(); widgets that paint themselves
// read the colours of the window they sit in with of().
class AppTheme {
public:
    static const AppTheme& lightTheme();
    static const AppTheme& darkTheme();
    // The theme applied to `widget`'s window, the light one when none was.
    static const AppTheme& of(const QWidget* widget);

    const ThemeColors& colors() const { return _colors; }
    QPalette palette() const;
    // The one style sheet: shapes and the colours a palette cannot carry (cards, lines, accents).
    QString styleSheet() const;
    // Palette, style sheet and the theme's identity for of(), on a top-level window.
    void apply(QWidget* window) const;

    // Identical in both themes; sizes are logical pixels.
    static QFont font(TextStyle style);
    // The embedded icon font at `pixelSize`; glyphs are named by ligature ("power_settings_new").
    static QFont iconFont(int pixelSize);

private:
    explicit AppTheme(ThemeColors colors);
    ThemeColors _colors;
};

// A colour at another opacity, for tints and faded states.
QColor withAlpha(QColor colour, double opacity);

} // namespace bedrock
