#include "bedrock/widgets/qlm_text_button.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"

#include <QEvent>

namespace bedrock {

QlmTextButton::QlmTextButton(const QString& labelKey, QWidget* parent)
    : QPushButton(bedrock::tr(labelKey), parent)
    , _labelKey(labelKey) {
    setProperty("qlm", QStringLiteral("text"));
    setFont(AppTheme::font(TextStyle::bodyMedium));
    setCursor(Qt::PointingHandCursor);
}

void QlmTextButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setText(bedrock::tr(_labelKey));
    }
    QPushButton::changeEvent(event);
}

} // namespace bedrock
