/*
 * Builds the two failure screens. ErrorWidgetScreen takes the place of a window part that threw
 * while being built. FallbackApp is a whole top-level window for a failed start-up: it sets its
 * own title, size and light theme. Both use fixed English text, a selectable plain-text report
 * from AppErrorInfo::collect and a contact line. FallbackApp's Quit button calls the function it
 * was given.
 */
#include "presentation/widgets/error_screens.h"

#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/icon_label.h"
#include "core/bootstrap/bootstrap.h"
#include "core/error/app_error_info.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

namespace {
QLabel* selectable(const QString& text, bool monospace, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Plain text, so characters such as < or & in an error show as written and are never read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    if (monospace) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // 11 pixels, the same size as the report box in the dialogs.
        mono.setPixelSize(11);
        label->setFont(mono);
    }
    return label;
}

QLabel* contactLine(const QString& supportEmail, QWidget* parent) {
    // Built on selectable so the address can be copied; the bodySmall font then replaces the
    // default.
    QLabel* contact = selectable(QStringLiteral("Contact the developer: ") + supportEmail, false, parent);
    contact->setProperty("tone", QStringLiteral("muted"));
    contact->setFont(AppTheme::font(TextStyle::bodySmall));
    contact->setAlignment(Qt::AlignCenter);
    return contact;
}

QLabel* boldTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    QFont font = AppTheme::font(TextStyle::titleLarge);
    font.setWeight(QFont::Bold);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    return title;
}
} // namespace

ErrorWidgetScreen::ErrorWidgetScreen(const QString& error, const QString& supportEmail, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch();
    auto* icon = new bedrock::IconLabel(QStringLiteral("warning_amber"), 48, this);
    icon->setProperty("tone", QStringLiteral("warning"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(boldTitle(QStringLiteral("Something went wrong"), this));
    column->addWidget(selectable(AppErrorInfo::collect(error), true, this));
    column->addWidget(contactLine(supportEmail, this));
    column->addStretch();
}

FallbackApp::FallbackApp(const QString& error, const QString& supportEmail, std::function<void()> quit,
                         QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(Bootstrap::windowTitle);
    setFixedSize(Bootstrap::windowSize);
    // The light theme is applied to this widget directly. setAutoFillBackground makes it paint the
    // palette's window colour behind its children.
    AppTheme::lightTheme().apply(this);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(48, 24, 48, 24);
    column->setSpacing(10);
    column->addStretch();
    auto* icon = new bedrock::IconLabel(QStringLiteral("error_outline"), 56, this);
    icon->setProperty("tone", QStringLiteral("error"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(boldTitle(QStringLiteral("Quelmar failed to start"), this));
    auto* explanation = new QLabel(QStringLiteral("An unexpected error occurred during startup."), this);
    explanation->setAlignment(Qt::AlignCenter);
    column->addWidget(explanation);

    auto* box = new QWidget(this);
    box->setProperty("qlm", QStringLiteral("reportBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 12, 12, 12);
    // The report sits in a scroll area inside a box capped at 200 pixels. setWidgetResizable lets
    // the label take the viewport's width, so its lines wrap and a long report scrolls vertically.
    _report = selectable(AppErrorInfo::collect(error), true, box);
    auto* scroll = new QScrollArea(box);
    scroll->setWidget(_report);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    boxLayout->addWidget(scroll);
    box->setMaximumHeight(200);
    column->addWidget(box);
    column->addWidget(contactLine(supportEmail, this));
    _quit = new QPushButton(QStringLiteral("Quit"), this);
    _quit->setProperty("qlm", QStringLiteral("outlined"));
    _quit->setFont(AppTheme::font(TextStyle::labelLarge));
    _quit->setCursor(Qt::PointingHandCursor);
    column->addWidget(_quit, 0, Qt::AlignHCenter);
    _quit->setDefault(true);
    _quit->setFocus();
    column->addStretch();
    // quit is moved into the lambda, so the parameter is empty afterwards; the function runs on
    // each click.
    connect(_quit, &QPushButton::clicked, this, [quit = std::move(quit)] { quit(); });
}

// The text collect produced, as shown in the report label.
QString FallbackApp::report() const {
    return _report->text();
}

} // namespace quelmar
