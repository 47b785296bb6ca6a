#pragma once

#include "bedrock/widgets/retranslating.h"
#include <QAbstractButton>

namespace bedrock {

class Spinner;

// The filled main button: the translated label, or a spinner while loading. Disabled or loading,
// it ignores presses; disabled, it is faded.
class QlmButton : public Retranslating<QAbstractButton> {
    Q_OBJECT
public:
    explicit QlmButton(const QString& labelKey = {}, QWidget* parent = nullptr);

    void setLabelKey(const QString& key);
    const QString& labelKey() const { return _labelKey; }
    void setLoading(bool loading);
    bool isLoading() const { return _loading; }

    QSize sizeHint() const override;

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString _labelKey;
    bool _loading = false;
    Spinner* _spinner;
};

} // namespace bedrock
