#pragma once

#include "core/bootstrap/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace bedrock {
class AppTheme;
}

namespace quelmar {

// The one top-level window. Its close button asks instead of closing; popups, dialogs and notices
// are layers inside it.
class MainWindow : public QWidget, public WindowManager {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return _content; }

    // Applies a theme; after the first, the previous look fades out over 200 ms.
    void applyTheme(const bedrock::AppTheme& theme);
    // Without a tray to come back from, closing minimizes instead of hiding.
    void setCloseMinimizes(bool minimizes) { _closeMinimizes = minimizes; }

    void configureVisible(QSize size, const QString& title) override;
    void configureHidden(QSize size, const QString& title) override;
    void showAndFocus() override;
    void hide() override;
    bool isVisible() const override { return QWidget::isVisible(); }

Q_SIGNALS:
    void closeRequested();
    void focused();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Windows: the title bar follows the system's light or dark app mode, not the program's.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void shape(QSize size, const QString& title);

    QWidget* _content = nullptr;
    bool _themed = false;
    bool _closeMinimizes = false;
};

} // namespace quelmar
