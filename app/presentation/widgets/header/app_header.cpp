/*
 * Builds the header bar's row of three text buttons and opens or closes two popups anchored under
 * them. The guide button hands the docs service's open call to bedrock::spawn, and the other two
 * toggle a popup held in an OverlayLayer on the top-level window. The layers are kept in
 * QPointers, so a deleted layer reads as closed. openUnder places each popup with popupX and
 * connects the layer's outside press to the matching close method. Closing hides the layer and
 * defers its deletion, and the destructor closes both layers so neither stays on the window once
 * the header is gone.
 */
#include "presentation/widgets/header/app_header.h"

#include "bedrock/async/spawn.h"
#include "bedrock/widgets/qlm_text_button.h"
#include "bloc/settings/settings_bloc.h"
#include "presentation/widgets/header/mobile_app_popup.h"
#include "presentation/widgets/header/settings_popup.h"
#include "presentation/widgets/overlay_layer.h"
#include "services/docs_service.h"

#include <QHBoxLayout>

namespace quelmar {

AppHeader::AppHeader(HeaderContext& context, QWidget* parent)
    : QWidget(parent)
    , _context(context)
    , _guides(new bedrock::QlmTextButton(QStringLiteral("header.guides"), this))
    , _mobileApp(new bedrock::QlmTextButton(QStringLiteral("header.mobileApp"), this))
    , _settings(new bedrock::QlmTextButton(QStringLiteral("header.settings"), this)) {
    setProperty("qlm", QStringLiteral("header"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 1);
    row->setSpacing(4);
    row->addWidget(_guides);
    row->addWidget(_mobileApp);
    row->addWidget(_settings);
    row->addStretch();
    connect(_guides, &QPushButton::clicked, this, [this] { bedrock::spawn(_context.docs.openDocs()); });
    connect(_mobileApp, &QPushButton::clicked, this, &AppHeader::_toggleMobileApp);
    connect(_settings, &QPushButton::clicked, this, &AppHeader::_toggleSettings);
}

AppHeader::~AppHeader() {
    // The layers are children of the window, not of the header, so they have to be removed here
    // explicitly.
    _closeSettings();
    _closeMobileApp();
}

// Centres first, then clamps right, then clamps left. Button at 100 with width 80: 100+40-140=0,
// raised to 16. Window 500, button at 400 with width 80: 300+280 exceeds 484, so x=204. Because
// the left clamp comes last, in a window narrower than 312 the popup keeps 16 on the left and runs
// past the right edge.
int AppHeader::popupX(int buttonLeft, int buttonWidth, int windowWidth) {
    int x = buttonLeft + buttonWidth / 2 - popupWidth / 2;
    if (x + popupWidth > windowWidth - edgeMargin) {
        x = windowWidth - popupWidth - edgeMargin;
    }
    return qMax(x, edgeMargin);
}

SettingsPopup* AppHeader::settingsPopup() const {
    return _settingsLayer ? static_cast<SettingsPopup*>(_settingsLayer->panel()) : nullptr;
}

MobileAppPopup* AppHeader::mobileAppPopup() const {
    return _mobileAppLayer ? static_cast<MobileAppPopup*>(_mobileAppLayer->panel()) : nullptr;
}

OverlayLayer* AppHeader::openUnder(QWidget* button, QWidget* popup, void (AppHeader::*close)()) {
    QWidget* window = this->window();
    // The layer lives on the window, so the button's position has to be in window coordinates.
    const QPoint topLeft = button->mapTo(window, QPoint(0, 0));
    auto* layer = new OverlayLayer(window, false);
    // The popup's top sits 4 pixels below the button's bottom edge.
    layer->setPanel(popup, QPoint(popupX(topLeft.x(), button->width(), window->width()),
                                  topLeft.y() + button->height() + 4));
    connect(layer, &OverlayLayer::outsidePressed, this, close);
    return layer;
}

void AppHeader::_toggleSettings() {
    // A second click on the same button closes its popup. The QPointer is also null once the layer
    // has been deleted.
    if (_settingsLayer) {
        _closeSettings();
        return;
    }
    if (!_settings->isVisible()) {
        return;
    }
    SettingsBloc& bloc = _context.settingsBloc;
    // The popup starts from the bloc's current theme mode. Its callback adds OnChangeTheme to the
    // bloc by reference, so the bloc must outlive the popup.
    auto* popup = new SettingsPopup(_context, bloc.state().themeMode,
                                    [&bloc](ThemeMode mode) { bloc.add(OnChangeTheme{mode}); });
    _settingsLayer = openUnder(_settings, popup, &AppHeader::_closeSettings);
}

void AppHeader::_toggleMobileApp() {
    if (_mobileAppLayer) {
        _closeMobileApp();
        return;
    }
    if (!_mobileApp->isVisible()) {
        return;
    }
    _mobileAppLayer = openUnder(_mobileApp, new MobileAppPopup(_context), &AppHeader::_closeMobileApp);
}

namespace {
// The layer may be the sender of the press that closes it: let that press return first.
void removeLayer(QPointer<OverlayLayer>& layer) {
    if (layer) {
        layer->hide();
        layer->deleteLater();
        // Cleared now rather than when the deferred delete runs, so that a toggle right after a
        // close opens a new layer instead of closing the old one again.
        layer = nullptr;
    }
}
} // namespace

void AppHeader::_closeSettings() {
    removeLayer(_settingsLayer);
}

void AppHeader::_closeMobileApp() {
    removeLayer(_mobileAppLayer);
}

} // namespace quelmar
