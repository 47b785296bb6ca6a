/*
 * Builds the shared dialog frame and runs its life inside the window. The constructor lays out the
 * bar, the icon circle, the title, the caller's content and the buttons. open makes the dialog the
 * panel of a new overlay over the top-level window. done hides it once and emits finished, which
 * deletes the overlay. Subclasses turn primaryPressed and secondaryPressed into a done call with
 * their answer.
 */
#include "presentation/widgets/dialogs/desktop_dialog.h"

#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/icon_label.h"
#include "presentation/widgets/overlay_layer.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

namespace {
constexpr int margin = 24;
constexpr int dialogWidth = 400;
} // namespace

// When large, it takes the titleMedium size but resets the weight to normal.
QLabel* dialogText(const QString& text, bool large) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("tone", QStringLiteral("muted"));
    label->setFont(AppTheme::font(large ? TextStyle::titleMedium : TextStyle::bodyMedium));
    if (large) {
        QFont font = label->font();
        font.setWeight(QFont::Normal);
        label->setFont(font);
    }
    return label;
}

DesktopDialog::DesktopDialog(const QString& glyph, const QString& title, QWidget* content,
                             const QString& primaryLabel, const std::optional<QString>& secondaryLabel)
    : _title(new QLabel(title))
    , _primary(new QPushButton(primaryLabel)) {
    setProperty("qlm", QStringLiteral("panel"));
    setAttribute(Qt::WA_StyledBackground);
    // qBound(300, 400, 420) gives 400, which keeps the fixed width inside the class's limits.
    setFixedWidth(qBound(minWidth, dialogWidth, maxWidth));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setProperty("qlm", QStringLiteral("bar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(8);
    outer->addWidget(bar);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(0);
    auto* circle = new QWidget(this);
    circle->setProperty("qlm", QStringLiteral("circle"));
    circle->setAttribute(Qt::WA_StyledBackground);
    circle->setFixedSize(64, 64);
    auto* icon = new bedrock::IconLabel(glyph, 32, circle);
    icon->setProperty("tone", QStringLiteral("primary"));
    // (64 − 32) / 2 = 16, so the 32-pixel icon sits centred in the 64-pixel circle.
    icon->move(16, 16);
    column->addWidget(circle, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    QFont titleFont = AppTheme::font(TextStyle::titleLarge);
    titleFont.setWeight(QFont::Bold);
    _title->setFont(titleFont);
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    column->addWidget(_title);
    column->addSpacing(8);
    // Reparented so the dialog owns the caller's content and deletes it with itself.
    content->setParent(this);
    column->addWidget(content);
    column->addSpacing(24);

    const QFont buttonFont = AppTheme::font(TextStyle::labelLarge);
    _primary->setProperty("qlm", QStringLiteral("filled"));
    _primary->setFont(buttonFont);
    _primary->setCursor(Qt::PointingHandCursor);
    // The button signals are only forwarded, and each subclass decides what answer a press gives.
    connect(_primary, &QPushButton::clicked, this, &DesktopDialog::primaryPressed);
    if (secondaryLabel) {
        _secondary = new QPushButton(*secondaryLabel);
        _secondary->setProperty("qlm", QStringLiteral("flat"));
        _secondary->setFont(buttonFont);
        _secondary->setCursor(Qt::PointingHandCursor);
        connect(_secondary, &QPushButton::clicked, this, &DesktopDialog::secondaryPressed);
    }
    // Side by side when they fit, else one under the other.
    const int available = dialogWidth - 2 * margin;
    // available is 400 − 48 = 352. With size hints of 150 and 160, 150 + 12 + 160 + 48 = 370 >
    // 352, so the buttons stack. With one button they never stack.
    const bool stacked =
        _secondary && _primary->sizeHint().width() + 12 + _secondary->sizeHint().width() + 2 * 24 > available;
    auto* buttons = new QBoxLayout(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    buttons->setSpacing(stacked ? 8 : 12);
    buttons->addStretch();
    buttons->addWidget(_primary, 0, Qt::AlignHCenter);
    if (_secondary) {
        buttons->addWidget(_secondary, 0, Qt::AlignHCenter);
    }
    buttons->addStretch();
    column->addLayout(buttons);
    outer->addLayout(column);
}

void DesktopDialog::open(QWidget* window, bool dismissible) {
    // window->window() makes the overlay cover the whole top-level window, even when a child
    // widget is passed.
    auto* layer = new OverlayLayer(window->window(), true);
    layer->setPanel(this);
    if (dismissible) {
        connect(layer, &OverlayLayer::outsidePressed, this, [this] { done(); });
    }
    // finished is emitted at most once because of the guard in done, so the overlay is scheduled
    // for deletion once.
    connect(this, &DesktopDialog::finished, layer, &QObject::deleteLater);
    _primary->setFocus();
}

void DesktopDialog::done(const QVariant& answer) {
    // Guards against a press outside plus a button press, or two fast clicks, each emitting
    // finished.
    if (_done) {
        return;
    }
    _done = true;
    hide();
    Q_EMIT finished(answer);
}

QString DesktopDialog::title() const {
    return _title->text();
}

} // namespace quelmar
