/*
 * Shows one labelled value as a column: a muted semibold label on top, then a row with an icon,
 * the value as selectable text and a copy button. setValue keeps the raw value apart from what is
 * displayed, so an empty value shows "-" while the clipboard always gets the stored text. The
 * label text comes from label(), which translates the key only when asked to, and retranslate
 * refreshes both the label and the copy button's tooltip from it.
 */
#include "presentation/widgets/main_card/info_row.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/icon_label.h"
#include "presentation/widgets/notice.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

InfoRow::InfoRow(const QString& glyph, const QString& labelKey, bool translateLabel, QWidget* parent)
    : Retranslating(parent)
    , _labelKey(labelKey)
    , _translateLabel(translateLabel)
    , _label(new QLabel(this))
    , _valueLabel(new QLabel(this))
    , _copy(new QPushButton(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _label->setFont(AppTheme::font(TextStyle::labelMedium));
    // The font is read back after applying the theme style, so only the weight changes and the
    // rest of labelMedium stays.
    QFont semibold = _label->font();
    semibold.setWeight(QFont::DemiBold);
    _label->setFont(semibold);
    _label->setProperty("tone", QStringLiteral("muted"));
    column->addWidget(_label);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* icon = new bedrock::IconLabel(glyph, 20, this);
    icon->setProperty("tone", QStringLiteral("primary"));
    row->addWidget(icon);
    _valueLabel->setFont(AppTheme::font(TextStyle::titleMedium));
    _valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _valueLabel->setCursor(Qt::IBeamCursor);
    row->addWidget(_valueLabel, 1);
    _copy->setProperty("qlm", QStringLiteral("icon"));
    _copy->setFont(AppTheme::iconFont(18));
    _copy->setText(QStringLiteral("content_copy"));
    _copy->setFixedSize(28, 28);
    _copy->setCursor(Qt::PointingHandCursor);
    connect(_copy, &QPushButton::clicked, this, &InfoRow::_copyToClipboard);
    row->addWidget(_copy);
    column->addLayout(row);
    // The constructor ends by clearing the value, so a new row shows "-" with the copy button
    // hidden until setValue is called.
    retranslate();
    setValue({}, false);
}

void InfoRow::setValue(const QString& value, bool copyAllowed) {
    _value = value;
    // _value keeps the empty string while the label shows "-"; the button appears only when
    // copying is allowed and there is a value, so setValue("", true) still hides it.
    _valueLabel->setText(value.isEmpty() ? QStringLiteral("-") : value);
    _copy->setVisible(copyAllowed && !value.isEmpty());
}

QString InfoRow::label() const {
    return _translateLabel ? bedrock::tr(_labelKey) : _labelKey;
}

QString InfoRow::shownValue() const {
    return _valueLabel->text();
}

bool InfoRow::hasCopyButton() const {
    // isHidden follows setVisible even while the row or its window is not on screen, unlike
    // isVisible.
    return !_copy->isHidden();
}

void InfoRow::_copyToClipboard() {
    // Copies _value, never the "-" placeholder text shown in the label.
    QApplication::clipboard()->setText(_value);
    Notice::show(this, label() + QStringLiteral(" copied to clipboard"));
}

void InfoRow::retranslate() {
    _label->setText(label());
    _copy->setToolTip(label());
}

} // namespace quelmar
