#pragma once

#include "presentation/widgets/header/header_context.h"

#include <QPointer>
#include <QWidget>

namespace bedrock {
class QlmTextButton;
}

namespace quelmar {

class MobileAppPopup;
class OverlayLayer;
class SettingsPopup;

// The bar on top: the guide, the phone app's store pages and the settings, the last two as
// popups under their buttons.
class AppHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 64;
    static constexpr int popupWidth = 280;
    static constexpr int edgeMargin = 16;

    explicit AppHeader(HeaderContext& context, QWidget* parent = nullptr);
    ~AppHeader() override;

    // Left edge of a popup centred under a button, kept inside the window's edges.
    static int popupX(int buttonLeft, int buttonWidth, int windowWidth);

    bedrock::QlmTextButton* mobileAppButton() const { return _mobileApp; }
    bedrock::QlmTextButton* settingsButton() const { return _settings; }
    SettingsPopup* settingsPopup() const;
    MobileAppPopup* mobileAppPopup() const;

    void _toggleSettings();
    void _toggleMobileApp();
    void _closeSettings();
    void _closeMobileApp();

private:
    // Puts `popup` under `button` in a layer whose outside press runs `close`.
    OverlayLayer* openUnder(QWidget* button, QWidget* popup, void (AppHeader::*close)());

    HeaderContext& _context;
    bedrock::QlmTextButton* _guides;
    bedrock::QlmTextButton* _mobileApp;
    bedrock::QlmTextButton* _settings;
    QPointer<OverlayLayer> _settingsLayer;
    QPointer<OverlayLayer> _mobileAppLayer;
};

} // namespace quelmar
