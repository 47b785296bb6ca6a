#pragma once

#include <QVariant>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace quelmar {

// The frame every dialog shares: a primary-coloured bar, an icon in a tinted circle, the title,
// free content and one or two buttons. It opens as a modal layer inside the window and never
// blocks: the answer arrives with `finished`.
class DesktopDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int minWidth = 300;
    static constexpr int maxWidth = 420;

    DesktopDialog(const QString& glyph, const QString& title, QWidget* content, const QString& primaryLabel,
                  const std::optional<QString>& secondaryLabel = std::nullopt);

    // Shows it above everything open in `window`; a press outside closes it only when `dismissible`.
    void open(QWidget* window, bool dismissible);
    // Closes it with `answer`; later calls do nothing.
    void done(const QVariant& answer = {});

    QString title() const;
    QPushButton* primaryButton() const { return _primary; }
    QPushButton* secondaryButton() const { return _secondary; }

Q_SIGNALS:
    void primaryPressed();
    void secondaryPressed();
    void finished(const QVariant& answer);

private:
    QLabel* _title;
    QPushButton* _primary;
    QPushButton* _secondary = nullptr;
    bool _done = false;
};

// A centred, wrapping paragraph in the muted body style.
QLabel* dialogText(const QString& text, bool large = false);

} // namespace quelmar
