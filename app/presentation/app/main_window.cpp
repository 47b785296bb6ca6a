/*
 * Implements the single top-level window as a QWidget with a zero-margin vertical layout holding
 * one content widget. The WindowManager calls size, title, show and hide it. The system close is
 * intercepted and turned into closeRequested or a minimise, and activation emits focused. Theme
 * changes cross-fade from a snapshot of the old look. On Windows the title bar follows the
 * registry's app-mode setting at each show and on colourisation messages, and widgets marked
 * qlmLayer are stretched over the window on every resize.
 */
#include "presentation/app/main_window.h"

#include "bedrock/theme/app_theme.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <dwmapi.h>
#include <windows.h>
#endif

namespace quelmar {

namespace {
constexpr int themeFadeMs = 200;

#ifdef Q_OS_WIN
// DWMWA_USE_IMMERSIVE_DARK_MODE: older SDK headers do not name it.
constexpr DWORD immersiveDarkMode = 20;

// If the value cannot be read, the title bar is left as it is. A stored 0 selects the dark bar,
// and any other value the light one.
void followSystemTitleBar(WId window) {
    DWORD lightApps = 1;
    DWORD size = sizeof(lightApps);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &lightApps, &size) != ERROR_SUCCESS) {
        return;
    }
    const BOOL dark = lightApps == 0 ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window), immersiveDarkMode, &dark, sizeof(dark));
}
#endif
} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent) {
    // CustomizeWindowHint keeps only the listed hints, so no maximise button appears.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void MainWindow::setContent(QWidget* content) {
    // The old content is deleted later, not at once.
    if (_content) {
        _content->deleteLater();
    }
    _content = content;
    layout()->addWidget(content);
    // A layout shows a new child of a visible window only on the next loop pass.
    content->show();
}

void MainWindow::applyTheme(const bedrock::AppTheme& theme) {
    // On the first call, or while the window is hidden, the theme applies directly with no fade.
    if (_themed && QWidget::isVisible()) {
        // A picture of the old look on top, fading out over the new one.
        auto* fade = new QLabel(this);
        fade->setObjectName(QStringLiteral("themeFade"));
        // The snapshot is taken before theme.apply below, so it shows the old look.
        fade->setPixmap(grab());
        fade->setGeometry(rect());
        fade->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* effect = new QGraphicsOpacityEffect(fade);
        fade->setGraphicsEffect(effect);
        fade->show();
        fade->raise();
        auto* animation = new QPropertyAnimation(effect, "opacity", fade);
        animation->setDuration(themeFadeMs);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        // Deleting the label also deletes the effect and the animation, since both are its
        // children.
        connect(animation, &QPropertyAnimation::finished, fade, &QObject::deleteLater);
        animation->start();
    }
    _themed = true;
    theme.apply(this);
}

void MainWindow::shape(QSize size, const QString& title) {
    setFixedSize(size);
    setWindowTitle(title);
}

void MainWindow::configureVisible(QSize size, const QString& title) {
    shape(size, title);
    if (const QScreen* screen = this->screen()) {
        // For example, a 400x600 window on a 1920x1040 area at the origin gives centres (959,519)
        // and (199,299), so it moves to (760,220).
        move(screen->availableGeometry().center() - rect().center());
    }
    showAndFocus();
}

void MainWindow::configureHidden(QSize size, const QString& title) {
    shape(size, title);
    QWidget::hide();
}

void MainWindow::showAndFocus() {
    // Without clearing the minimised state first, show() would leave the window minimised.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

void MainWindow::hide() {
    QWidget::hide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The event is always ignored, so the system close button never closes the window.
    event->ignore();
    if (_closeMinimizes) {
        showMinimized();
        return;
    }
    Q_EMIT closeRequested();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Emitted on every activation, including the ones that showAndFocus causes.
        Q_EMIT focused();
    }
    return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
#ifdef Q_OS_WIN
    // Runs on every show, so the title bar picks up any mode change made while the window was
    // hidden.
    followSystemTitleBar(winId());
#endif
}

bool MainWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
#ifdef Q_OS_WIN
    if (static_cast<const MSG*>(message)->message == WM_DWMCOLORIZATIONCOLORCHANGED) {
        followSystemTitleBar(winId());
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layers (popups, dialogs) cover the whole window.
    for (QObject* child : children()) {
        if (auto* layer = qobject_cast<QWidget*>(child); layer && layer->property("qlmLayer").toBool()) {
            // Only children with the qlmLayer property are resized; the content follows the
            // layout.
            layer->setGeometry(rect());
        }
    }
}

} // namespace quelmar
