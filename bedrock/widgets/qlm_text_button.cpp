/*
 * A borderless push button whose text is the translation of a stored key; the constructor's
 * retranslate() call sets the first text, and each later language change sets it again.
 */
#include "bedrock/widgets/qlm_text_button.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"

#include <QEvent>

namespace bedrock {

QlmTextButton::QlmTextButton(const QString& labelKey, QWidget* parent)
    : Retranslating(parent)
    , _labelKey(labelKey) {
    setProperty("qlm", QStringLiteral("text"));
    setFont(AppTheme::font(TextStyle::bodyMedium));
    setCursor(Qt::PointingHandCursor);
    retranslate();
}

void QlmTextButton::retranslate() {
    setText(bedrock::tr(_labelKey));
}

} // namespace bedrock
