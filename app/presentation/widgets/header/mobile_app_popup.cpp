/*
 * Builds the panel that offers the phone app's two store pages under a heading with a phone icon.
 * Each store option is a push button that holds an icon above its store name. A click hands
 * openIfPossible, with that store's URL from the context, to bedrock::spawn. The heading and the
 * tooltips are set in retranslate, which the constructor runs once after every widget exists.
 */
#include "presentation/widgets/header/mobile_app_popup.h"

#include "bedrock/async/spawn.h"
#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/icon_label.h"
#include "platform/url_opener.h"
#include "presentation/widgets/header/settings_popup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

namespace {
// A push button used as a container: a vertical layout inside it holds a 26-pixel icon over a
// centred label. The expanding width and fixed height make the two options share the row equally,
// each at least 72 tall.
QPushButton* storeOption(const QString& text, const QString& glyph, QWidget* parent) {
    auto* option = new QPushButton(parent);
    option->setProperty("qlm", QStringLiteral("option"));
    option->setCursor(Qt::PointingHandCursor);
    option->setMinimumHeight(72);
    option->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(option);
    column->setContentsMargins(8, 10, 8, 10);
    column->setSpacing(6);
    auto* icon = new bedrock::IconLabel(glyph, 26, option);
    icon->setProperty("tone", QStringLiteral("primary"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* label = new QLabel(text, option);
    label->setFont(AppTheme::font(TextStyle::labelMedium));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    return option;
}
} // namespace

MobileAppPopup::MobileAppPopup(HeaderContext& context, QWidget* parent)
    : Retranslating(parent)
    , _playStore(storeOption(QStringLiteral("Play Store"), QStringLiteral("android"), this))
    , _appStore(storeOption(QStringLiteral("App Store"), QStringLiteral("phone_iphone"), this))
    , _heading(new QLabel(this)) {
    setProperty("qlm", QStringLiteral("panel"));
    setAttribute(Qt::WA_StyledBackground);
    // Both popups are 280 wide, the same value AppHeader::popupX uses to centre them.
    setFixedWidth(SettingsPopup::popupWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    auto* phone = new bedrock::IconLabel(QStringLiteral("smartphone"), 18, this);
    phone->setProperty("tone", QStringLiteral("primary"));
    headingRow->addWidget(phone);
    QFont headingFont = AppTheme::font(TextStyle::bodyMedium);
    headingFont.setWeight(QFont::DemiBold);
    _heading->setFont(headingFont);
    headingRow->addWidget(_heading, 1);
    column->addLayout(headingRow);
    auto* options = new QHBoxLayout;
    options->setSpacing(8);
    options->addWidget(_playStore);
    options->addWidget(_appStore);
    column->addLayout(options);
    // The context is captured by reference, so it must outlive the popup. The URL is read at click
    // time, not when the popup is built.
    connect(_playStore, &QPushButton::clicked, this,
            [&context] { bedrock::spawn(openIfPossible(context.urlOpener, QUrl(context.playStoreUrl))); });
    connect(_appStore, &QPushButton::clicked, this,
            [&context] { bedrock::spawn(openIfPossible(context.urlOpener, QUrl(context.appStoreUrl))); });
    // This must run after _heading has been created, because retranslate writes to it.
    retranslate();
}

// Only the heading and the tooltips are translated; the store names stay as the literals passed in
// the constructor.
void MobileAppPopup::retranslate() {
    _heading->setText(bedrock::tr(QStringLiteral("header.downloadFrom")));
    _playStore->setToolTip(bedrock::tr(QStringLiteral("header.playStoreHint")));
    _appStore->setToolTip(bedrock::tr(QStringLiteral("header.appStoreHint")));
}

} // namespace quelmar
