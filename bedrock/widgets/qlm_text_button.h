#pragma once

#include "bedrock/widgets/retranslating.h"
#include <QPushButton>

namespace bedrock {

// A borderless button with its translated label in the secondary-text colour.
class QlmTextButton : public Retranslating<QPushButton> {
    Q_OBJECT
public:
    explicit QlmTextButton(const QString& labelKey, QWidget* parent = nullptr);
    const QString& labelKey() const { return _labelKey; }

protected:
    void retranslate() override;

private:
    QString _labelKey;
};

} // namespace bedrock
