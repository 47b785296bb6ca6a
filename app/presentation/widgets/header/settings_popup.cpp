/*
 * Builds the settings panel and the two-part theme switch shown inside it. The constructor stacks
 * a theme heading and switch, a language grid built from bedrock::AppLocales, and an update-check
 * row. Each heading label is stored with its translation key in _headings so that retranslate can
 * rewrite it and mark the current language tile again. Theme clicks go through _selectTheme, which
 * moves the raised marker and, only on a real change, calls the callback and the theme service.
 * The update row starts checkThenShow, a coroutine that waits for the update service and then
 * opens a result dialog, guarded by the _checking and _dialogOpen flags and a QPointer to the
 * popup.
 */
#include "presentation/widgets/header/settings_popup.h"

#include "bedrock/async/spawn.h"
#include "bedrock/locales/app_locales.h"
#include "bedrock/locales/json_translator.h"
#include "bedrock/services/localization_service.h"
#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/icon_label.h"
#include "bedrock/widgets/spinner.h"
#include "bloc/settings/settings_bloc.h"
#include "presentation/widgets/dialogs/dialogs.h"
#include "presentation/widgets/main_card/main_card_section.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

namespace {
constexpr int padding = 16;
constexpr int tileGap = 6;
constexpr int switchHeight = 40;

// Returns a row with an 18-pixel icon and a label, and hands the label out through `text` so the
// caller can store it for retranslation. The label font is labelLarge forced to 14 pixels.
QWidget* heading(const QString& glyph, QLabel** text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new bedrock::IconLabel(glyph, 18, row);
    icon->setProperty("tone", QStringLiteral("primary"));
    layout->addWidget(icon);
    *text = new QLabel(row);
    QFont font = AppTheme::font(TextStyle::labelLarge);
    font.setPixelSize(14);
    (*text)->setFont(font);
    layout->addWidget(*text, 1);
    return row;
}

// A result dialog of the check; the flag clears when it closes.
QCoro::Task<> checkThenShow(QPointer<SettingsPopup> popup, UpdateService& updates, UrlOpener& opener,
                            QString website, std::function<void(bool)> setChecking,
                            std::function<void()> dialogClosed) {
    const std::optional<UpdateInfo> result = co_await updates.checkForUpdates();
    // The popup may have been deleted while the check was pending; in that case no dialog opens
    // and neither callback runs.
    if (!popup) {
        co_return;
    }
    // The spinner goes away as soon as the result arrives. _dialogOpen stays set until the dialog
    // finishes, so clicks on the row do nothing while the dialog is up.
    setChecking(false);
    DesktopDialog* dialog = nullptr;
    // A missing result and a result without an update both show the no-updates dialog with the
    // current version.
    if (!result || !result->hasUpdate()) {
        dialog = new NoUpdatesDialog(updates.currentVersion());
    } else {
        dialog = new UpdateDialog(*result, opener, website);
    }
    // The popup is the connection's context, so if the popup is destroyed first the connection is
    // dropped and dialogClosed never runs.
    QObject::connect(dialog, &DesktopDialog::finished, popup, [dialogClosed] { dialogClosed(); });
    dialog->open(popup->window(), true);
}
} // namespace

SettingsPopup::SettingsPopup(HeaderContext& context, ThemeMode themeMode,
                             std::function<void(ThemeMode)> onThemeChanged, QWidget* parent)
    : Retranslating(parent)
    , _context(context)
    , _onThemeChanged(std::move(onThemeChanged))
    , _selectedThemeMode(themeMode) {
    setProperty("qlm", QStringLiteral("panel"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(popupWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, 8);
    column->setSpacing(12);

    // Theme: light on the left, dark on the right; the raised part slides under the chosen one.
    QLabel* themeText = nullptr;
    column->addWidget(heading(QStringLiteral("palette"), &themeText, this));
    _headings.append({themeText, QStringLiteral("settings.theme")});
    _switch = new ThemeSwitch(this);
    connect(_switch->light, &QPushButton::clicked, this, [this] { _selectTheme(ThemeMode::light); });
    connect(_switch->dark, &QPushButton::clicked, this, [this] { _selectTheme(ThemeMode::dark); });
    column->addWidget(_switch);
    column->addWidget(thinLine(Qt::Horizontal, this));

    // Languages: one tile each, in the table's order, three a row.
    QLabel* languageText = nullptr;
    column->addWidget(heading(QStringLiteral("language"), &languageText, this));
    _headings.append({languageText, QStringLiteral("settings.language")});
    auto* grid = new QGridLayout;
    grid->setSpacing(tileGap);
    // (280 - 2*16 - 2*6) / 3 = 236/3, which integer division makes 78. The height is then
    // qRound(78/2.5) = 31.
    const int tileWidth = (popupWidth - 2 * padding - (tilesPerRow - 1) * tileGap) / tilesPerRow;
    const QStringList keys = bedrock::AppLocales::keys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i);
        auto* tile = new QPushButton(bedrock::AppLocales::name(key), this);
        tile->setProperty("qlm", QStringLiteral("option"));
        tile->setProperty("localeKey", key);
        tile->setFont(AppTheme::font(TextStyle::labelMedium));
        tile->setFixedSize(tileWidth, qRound(tileWidth / 2.5));
        tile->setCursor(Qt::PointingHandCursor);
        // The key is captured by value for each tile. setLocale is spawned only when the tile's
        // language code differs from the current one, so picking a locale with the same language
        // code does nothing.
        connect(tile, &QPushButton::clicked, this, [this, key] {
            const bedrock::Locale locale = bedrock::AppLocales::localeOf(key);
            if (locale.languageCode != _context.localization.currentLocale().languageCode) {
                bedrock::spawn(_context.localization.setLocale(locale));
            }
        });
        // Fills rows left to right: tile 4 goes to row 1, column 1.
        grid->addWidget(tile, i / tilesPerRow, i % tilesPerRow);
        _tiles << tile;
    }
    column->addLayout(grid);
    column->addWidget(thinLine(Qt::Horizontal, this));

    // The manual update check.
    _updateRow = new QPushButton(this);
    _updateRow->setProperty("qlm", QStringLiteral("row"));
    _updateRow->setCursor(Qt::PointingHandCursor);
    auto* rowLayout = new QHBoxLayout(_updateRow);
    rowLayout->setContentsMargins(4, 6, 4, 6);
    rowLayout->setSpacing(8);
    auto* updateIcon = new bedrock::IconLabel(QStringLiteral("system_update_alt"), 18, _updateRow);
    updateIcon->setProperty("tone", QStringLiteral("primary"));
    rowLayout->addWidget(updateIcon);
    auto* updateText = new QLabel(_updateRow);
    updateText->setFont(AppTheme::font(TextStyle::bodyMedium));
    rowLayout->addWidget(updateText, 1);
    _headings.append({updateText, QStringLiteral("header.updates")});
    _spinner = new bedrock::Spinner(16, 2, _updateRow);
    _spinner->hide();
    rowLayout->addWidget(_spinner);
    _chevron = new bedrock::IconLabel(QStringLiteral("chevron_right"), 20, _updateRow);
    _chevron->setProperty("tone", QStringLiteral("muted"));
    rowLayout->addWidget(_chevron);
    _updateRow->setMinimumHeight(40);
    connect(_updateRow, &QPushButton::clicked, this, [this] {
        if (!_checking) {
            _checkForUpdates();
        }
    });
    column->addWidget(_updateRow);

    // Fills every heading text and marks the current language tile.
    retranslate();
    // Sets the starting state without animation. For a mode other than light or dark, themeOption
    // gives null and neither part is raised.
    _switch->setRaised(themeOption(themeMode), false);
}

// The thumb is a styled child placed behind the two buttons. It stays hidden until setRaised is
// given a button.
ThemeSwitch::ThemeSwitch(QWidget* parent)
    : QWidget(parent)
    , _thumb(new QWidget(this)) {
    setProperty("qlm", QStringLiteral("track"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(switchHeight);
    _thumb->setProperty("qlm", QStringLiteral("thumb"));
    _thumb->setAttribute(Qt::WA_StyledBackground);
    _thumb->hide();
    auto* parts = new QHBoxLayout(this);
    parts->setContentsMargins(4, 4, 4, 4);
    parts->setSpacing(4);
    // Each part is a segment button showing a 20-pixel icon glyph, and it expands to fill half of
    // the track.
    const auto part = [this](const QString& glyph) {
        auto* button = new QPushButton(glyph, this);
        button->setProperty("qlm", QStringLiteral("segment"));
        button->setFont(AppTheme::iconFont(20));
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return button;
    };
    light = part(QStringLiteral("light_mode"));
    dark = part(QStringLiteral("dark_mode"));
    parts->addWidget(light);
    parts->addWidget(dark);
}

// Re-polishing makes the style sheet read the changed "raised" property again. A null button hides
// the thumb and stops there. Otherwise the thumb is lowered beneath the buttons and either slides
// for 200 ms or, when the switch is hidden or animation is off, jumps straight to the raised
// button's geometry. The animation is owned by the thumb and deletes itself when it stops.
void ThemeSwitch::setRaised(QPushButton* raised, bool animate) {
    _raised = raised;
    for (QPushButton* option : {light, dark}) {
        option->setProperty("raised", option == raised);
        option->style()->unpolish(option);
        option->style()->polish(option);
    }
    _thumb->setVisible(raised != nullptr);
    if (!raised) {
        return;
    }
    _thumb->lower();
    if (animate && isVisible()) {
        auto* slide = new QPropertyAnimation(_thumb, "geometry", _thumb);
        slide->setDuration(200);
        slide->setEndValue(raised->geometry());
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        _thumb->setGeometry(raised->geometry());
    }
}

// The layout is activated first so the buttons already have their new geometry when the thumb
// copies it; without that the thumb would keep the old size.
void ThemeSwitch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout()->activate();
    if (_raised) {
        _thumb->setGeometry(_raised->geometry());
    }
}

// Dark maps to the dark part, light to the light part, and any other mode to null.
QPushButton* SettingsPopup::themeOption(ThemeMode mode) const {
    return mode == ThemeMode::dark ? _switch->dark : (mode == ThemeMode::light ? _switch->light : nullptr);
}

// Reads the style property that setRaised writes, so a null option counts as not raised.
bool SettingsPopup::isRaised(ThemeMode mode) const {
    const QPushButton* option = themeOption(mode);
    return option && option->property("raised").toBool();
}

// Clicking the part that is already chosen raises it again without animation and triggers nothing.
// A real change slides the thumb, tells the callback, then hands the theme service's setThemeMode
// to spawn.
void SettingsPopup::_selectTheme(ThemeMode mode) {
    const bool changed = mode != _selectedThemeMode;
    _selectedThemeMode = mode;
    _switch->setRaised(themeOption(mode), changed);
    if (changed) {
        _onThemeChanged(mode);
        bedrock::spawn(_context.theme.setThemeMode(mode));
    }
}

// Only the tile whose stored localeKey equals the key of the current locale gets "current" set to
// true. Re-polishing applies the change to the style.
void SettingsPopup::_markCurrentLanguage() {
    const QString current = bedrock::AppLocales::keyByLocale(_context.localization.currentLocale());
    for (QPushButton* tile : _tiles) {
        tile->setProperty("current", tile->property("localeKey").toString() == current);
        tile->style()->unpolish(tile);
        tile->style()->polish(tile);
    }
}

// While checking, the spinner replaces the chevron and the row drops its pointing cursor.
void SettingsPopup::_setChecking(bool checking) {
    _checking = checking;
    _spinner->setVisible(checking);
    _chevron->setVisible(!checking);
    _updateRow->setCursor(checking ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Both flags are set before the coroutine starts. The callbacks capture a QPointer, so they do
// nothing once the popup has been destroyed.
void SettingsPopup::_checkForUpdates() {
    if (_dialogOpen || _checking) {
        return;
    }
    _setChecking(true);
    _dialogOpen = true;
    QPointer<SettingsPopup> self(this);
    bedrock::spawn(checkThenShow(
        self, _context.updates, _context.urlOpener, _context.websiteBaseUrl,
        [self](bool checking) {
            if (self) {
                self->_setChecking(checking);
            }
        },
        [self] {
            if (self) {
                self->_dialogOpen = false;
            }
        }));
}

void SettingsPopup::retranslate() {
    _markCurrentLanguage();
    for (const auto& [label, key] : _headings) {
        // _headings holds only QLabels, which makes this cast hold.
        static_cast<QLabel*>(label)->setText(bedrock::tr(key));
    }
}

} // namespace quelmar
