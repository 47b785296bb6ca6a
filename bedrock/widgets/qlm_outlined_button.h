#pragma once

#include <QPushButton>

namespace bedrock {

// A full-width outlined button in the primary colour with an icon before its translated label.
class QlmOutlinedButton : public QPushButton {
    Q_OBJECT
public:
    QlmOutlinedButton(const QString& labelKey, const QString& glyph, int iconSize = 18,
                      QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QString _labelKey;
    QString _glyph;
    int _iconSize;
};

} // namespace bedrock
