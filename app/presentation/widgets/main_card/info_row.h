#pragma once

#include "bedrock/widgets/retranslating.h"
#include <QWidget>

class QLabel;
class QPushButton;

namespace bedrock {
class IconLabel;
}

namespace quelmar {

// One labelled value: the label above, then the icon, the selectable value and, when copying is
// allowed and there is a value, a copy button.
class InfoRow : public bedrock::Retranslating<QWidget> {
    Q_OBJECT
public:
    // `labelKey` is translated unless `translateLabel` is false ("VPN").
    InfoRow(const QString& glyph, const QString& labelKey, bool translateLabel = true,
            QWidget* parent = nullptr);

    void setValue(const QString& value, bool copyAllowed);
    QString label() const;
    QString shownValue() const;
    bool hasCopyButton() const;
    // Puts the value on the clipboard and tells the user.
    void _copyToClipboard();

protected:
    void retranslate() override;

private:
    QString _labelKey;
    bool _translateLabel;
    QString _value;
    QLabel* _label;
    QLabel* _valueLabel;
    QPushButton* _copy;
};

} // namespace quelmar
