#pragma once

#include <QWidget>

#include <optional>

namespace quelmar {

// A layer over the whole window holding one floating panel. A press anywhere outside the panel
// reports `outsidePressed` (and nothing below receives it).
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    // `dimmed` darkens what lies below, as under a dialog.
    OverlayLayer(QWidget* window, bool dimmed);

    // Puts `panel` at `position` (window coordinates); centred when none is given.
    void setPanel(QWidget* panel, std::optional<QPoint> position = std::nullopt);
    QWidget* panel() const { return _panel; }

Q_SIGNALS:
    void outsidePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    bool _dimmed;
    QWidget* _panel = nullptr;
    std::optional<QPoint> _position;
};

} // namespace quelmar
