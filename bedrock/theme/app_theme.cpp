/*
 * Holds the two fixed colour sets and turns one into the three things a window needs: a QPalette,
 * a style sheet built from a template, and a marker property that of() later reads back. apply
 * must run on a top-level window before widgets that paint themselves can find the dark theme
 * through of(). Fonts are shared by both themes: text styles come from a size table, and icons
 * come from a font registered once from resources.
 */
#include "bedrock/theme/app_theme.h"

#include <QFontDatabase>
#include <QVariant>
#include <QWidget>

namespace bedrock {

namespace {
// Set on the window by apply and read by of(). Its boolean value is the theme's dark flag.
constexpr const char* themeProperty = "bedrockTheme";

// Writes a colour for the style sheet with all four channels as 0–255 integers. For example, an
// opaque colour prints its alpha as 255.
QString rgba(const QColor& colour) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}
} // namespace

AppTheme::AppTheme(ThemeColors colors)
    : _colors(std::move(colors)) {}

const AppTheme& AppTheme::lightTheme() {
    // Built once on first call. The values are positional and follow the order of ThemeColors'
    // fields, from dark and primary through to card, so adding a field means inserting it in both
    // lists at the same place.
    static const AppTheme theme(
        {false, QColor(0xFFDCA24C), QColor(0xFFFFFFFF), QColor(0xFFFFE08F), QColor(0xFF2E2E2E),
         QColor(0xFFF6F5F3), QColor(0xFF000000), QColor(0xFFB00020), QColor(0xFFFFFFFF), QColor(0xFFFFFFFD),
         QColor(0xFF1E1E1E), QColor(0xFF6B6B6B), QColor(0xFFBDBDBD), QColor(0xFFE0E0E0), QColor(0xFFF6F5F3),
         QColor(0xFFDCA24C), QColor(0xFFFFFFFF), QColor(0xFFFFFFFD)});
    return theme;
}

const AppTheme& AppTheme::darkTheme() {
    static const AppTheme theme(
        {true, QColor(0xFFB2833D), QColor(0xFFFFFFFF), QColor(0xFF3A3A3A), QColor(0xFFE0E0E0),
         QColor(0xFF121212), QColor(0xFFE0E0E0), QColor(0xFFCF6679), QColor(0xFF2C2C2C), QColor(0xFF303030),
         QColor(0xFFEAEAEA), QColor(0xFFABABAB), QColor(0xFF555555), QColor(0xFF444444), QColor(0xFF121212),
         QColor(0xFF303030), QColor(0xFFEAEAEA), QColor(0xFF303030)});
    return theme;
}

// A null widget, or a window that apply never marked, gets the light theme. The window is looked
// up on each call, so a widget moved to another window follows that window.
const AppTheme& AppTheme::of(const QWidget* widget) {
    const QWidget* window = widget ? widget->window() : nullptr;
    if (window && window->property(themeProperty).toBool()) {
        return darkTheme();
    }
    return lightTheme();
}

// Tooltips are inverted: onSurface is the background and surface is the text. Mid and Dark share
// the outline colour.
QPalette AppTheme::palette() const {
    const ThemeColors& c = _colors;
    QPalette palette;
    palette.setColor(QPalette::Window, c.background);
    palette.setColor(QPalette::WindowText, c.onSurface);
    palette.setColor(QPalette::Base, c.surface);
    palette.setColor(QPalette::AlternateBase, c.tertiary);
    palette.setColor(QPalette::Text, c.onSurface);
    palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    palette.setColor(QPalette::Button, c.surface);
    palette.setColor(QPalette::ButtonText, c.onSurface);
    palette.setColor(QPalette::Highlight, c.primary);
    palette.setColor(QPalette::HighlightedText, c.onPrimary);
    palette.setColor(QPalette::ToolTipBase, c.onSurface);
    palette.setColor(QPalette::ToolTipText, c.surface);
    palette.setColor(QPalette::Link, c.primary);
    palette.setColor(QPalette::Light, c.outlineVariant);
    palette.setColor(QPalette::Mid, c.outline);
    palette.setColor(QPalette::Dark, c.outline);
    palette.setColor(QPalette::BrightText, c.onError);
    // Disabled text in these three roles is onSurface at 45% of its own opacity.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, withAlpha(c.onSurface, 0.45));
    }
    return palette;
}

// Names starting with % in the template are placeholders that the loop below replaces with rgba()
// values. The warning tone is a fixed colour and the same in both themes.
QString AppTheme::styleSheet() const {
    const ThemeColors& c = _colors;
    // Widgets name their part with the "qlm" property; no widget carries a colour of its own.
    QString sheet = QStringLiteral(R"(
QWidget { color: %onSurface; }
QWidget[qlm="page"] { background: %background; }
QWidget[qlm="card"] { background: %card; border: 1px solid %outlineVariant; border-radius: 12px; }
QWidget[qlm="panel"] { background: %surface; border: 1px solid %outlineVariant; border-radius: 12px; }
QWidget[qlm="drawer"] { background: %surface; border-left: 1px solid %outlineVariant; }
QWidget[qlm="header"] { background: transparent; border-bottom: 1px solid %outlineVariant; }
QWidget[qlm="hline"] { background: %outlineVariant; min-height: 1px; max-height: 1px; }
QWidget[qlm="vline"] { background: %outlineVariant; min-width: 1px; max-width: 1px; }
QWidget[qlm="tinted"] { background: %tint; border-radius: 8px; }
QWidget[qlm="circle"] { background: %tint; border-radius: 32px; }
QWidget[qlm="bar"] { background: %primary; border-top-left-radius: 12px; border-top-right-radius: 12px; }
QPlainTextEdit[qlm="report"] { background: transparent; border: none; }
QWidget[qlm="notice"] { background: %onSurface; border-radius: 8px; }
QLabel[qlm="notice"] { color: %surface; background: transparent; }
QLabel { background: transparent; }
QLabel[tone="muted"] { color: %onSurfaceVariant; }
QLabel[tone="primary"] { color: %primary; }
QLabel[tone="onPrimary"] { color: %onPrimary; }
QLabel[tone="error"] { color: %error; }
QLabel[tone="warning"] { color: #FFA726; }
QWidget[qlm="reportBox"] { background: %tertiary; border: 1px solid %outline; border-radius: 8px; }
QLineEdit { background: transparent; border: none; selection-background-color: %primary; }
QPushButton[qlm="text"] { background: transparent; border: none; border-radius: 12px;
    color: %onSurfaceVariant; padding: 8px 12px; }
QPushButton[qlm="text"]:hover { background: %hover; }
QPushButton[qlm="text"]:pressed { background: %pressed; }
QPushButton[qlm="outlined"] { background: transparent; border: 2px solid %primary; border-radius: 12px;
    color: %primary; padding: 8px 16px; }
QPushButton[qlm="outlined"]:hover { background: %hover; }
QPushButton[qlm="outlined"]:pressed { background: %pressed; }
QPushButton[qlm="filled"] { background: %primary; color: %onPrimary; border: none; border-radius: 12px;
    padding: 12px 24px; }
QPushButton[qlm="filled"]:hover { background: %primaryHover; }
QPushButton[qlm="flat"] { background: transparent; color: %onSurfaceVariant; border: none;
    border-radius: 12px; padding: 12px 24px; }
QPushButton[qlm="flat"]:hover { background: %hover; }
QPushButton[qlm="option"] { background: %tertiary; border: 1px solid %outlineVariant; border-radius: 8px;
    color: %onSurface; padding: 4px; }
QPushButton[qlm="option"]:hover { border-color: %primary; }
QPushButton[qlm="option"][current="true"] { background: %tint; border: 1.5px solid %primary; color: %primary;
    font-weight: 600; }
QWidget[qlm="track"] { background: %tertiary; border: 1px solid %outlineVariant; border-radius: 10px; }
QWidget[qlm="thumb"] { background: %surface; border: 1px solid %outlineVariant; border-radius: 8px; }
QPushButton[qlm="segment"] { background: transparent; border: none; color: %onSurfaceVariant; }
QPushButton[qlm="segment"][raised="true"] { color: %primary; }
QPushButton[qlm="row"] { background: transparent; border: none; border-radius: 8px; text-align: left;
    padding: 8px; }
QPushButton[qlm="row"]:hover { background: %hover; }
QPushButton[qlm="suggestion"] { background: transparent; border: none; text-align: left; padding: 8px 12px; }
QPushButton[qlm="suggestion"]:hover { background: %hover; }
QPushButton[qlm="suggestion"][current="true"] { background: %pressed; font-weight: 600; }
QPushButton[qlm="icon"] { background: transparent; border: none; border-radius: 6px; padding: 2px; }
QPushButton[qlm="icon"]:hover { background: %hover; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QListView { background: transparent; border: none; outline: none; }
QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }
QScrollBar::handle:vertical { background: %outline; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }
QToolTip { color: %surface; background: %onSurface; border: none; padding: 4px 8px; }
QMenu { background: %surface; color: %onSurface; border: 1px solid %outlineVariant; }
QMenu::item:selected { background: %pressed; }
)");
    // Replacement is plain text, so each placeholder that starts another one must come after it.
    // %primaryHover comes before %primary, %onSurfaceVariant before %onSurface, and
    // %outlineVariant before %outline; otherwise "%primaryHover" would turn into a colour followed
    // by "Hover".
    const QList<QPair<QString, QColor>> values = {
        {QStringLiteral("%primaryHover"), c.primary.lighter(108)},
        {QStringLiteral("%onSurfaceVariant"), c.onSurfaceVariant},
        {QStringLiteral("%outlineVariant"), c.outlineVariant},
        {QStringLiteral("%onSurface"), c.onSurface},
        {QStringLiteral("%background"), c.background},
        {QStringLiteral("%onPrimary"), c.onPrimary},
        {QStringLiteral("%tertiary"), c.tertiary},
        {QStringLiteral("%primary"), c.primary},
        {QStringLiteral("%surface"), c.surface},
        {QStringLiteral("%outline"), c.outline},
        {QStringLiteral("%pressed"), withAlpha(c.primary, 0.22)},
        {QStringLiteral("%hover"), withAlpha(c.primary, 0.10)},
        {QStringLiteral("%error"), c.error},
        {QStringLiteral("%card"), c.card},
        {QStringLiteral("%tint"), withAlpha(c.primary, 0.12)},
    };
    // Each pass replaces every occurrence of one placeholder in the whole sheet.
    for (const auto& [name, colour] : values) {
        sheet.replace(name, rgba(colour));
    }
    return sheet;
}

// The window must be non-null. Setting the marker here is what lets of() tell which theme a
// widget's window carries.
void AppTheme::apply(QWidget* window) const {
    window->setProperty(themeProperty, _colors.dark);
    window->setPalette(palette());
    window->setStyleSheet(styleSheet());
}

QFont AppTheme::font(TextStyle style) {
    struct Spec {
        int size;
        int weight;
        double letterSpacing;
    };
    // One row per TextStyle value, indexed by declaration order. For example, labelMedium (index
    // 8) gives 13 px, weight 500 and 0.3 px spacing.
    static const Spec specs[] = {
        {24, 600, 0.2}, {22, 600, 0}, {22, 600, 0}, {18, 600, 0},   {14, 700, 0.5},
        {15, 400, 0},   {12, 400, 0}, {16, 600, 0}, {13, 500, 0.3}, {10, 600, 0.5},
    };
    const Spec& spec = specs[static_cast<int>(style)];
    QFont font;
    font.setPixelSize(spec.size);
    // The weights use QFont::Weight's 100–900 scale, so 600 is DemiBold and 700 is Bold.
    font.setWeight(static_cast<QFont::Weight>(spec.weight));
    // Spacing is set only when the table has a value, so the other styles keep the font's default
    // spacing.
    if (spec.letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, spec.letterSpacing);
    }
    return font;
}

QFont AppTheme::iconFont(int pixelSize) {
    // Registers the resource font on the first call only. If that yields no family, the font is
    // requested by the name "Material Icons" instead.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.constFirst();
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

QColor withAlpha(QColor colour, double opacity) {
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

} // namespace bedrock
