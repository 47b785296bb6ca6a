/*
 * Declares the store-page popup, a retranslating widget. It keeps its two store options and its
 * heading so that retranslate can rewrite their texts and callers can reach the options directly.
 */
#pragma once

#include "bedrock/widgets/retranslating.h"
#include "presentation/widgets/header/header_context.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace quelmar {

// Where to get the phone app: its two store pages.
class MobileAppPopup : public bedrock::Retranslating<QWidget> {
    Q_OBJECT
public:
    explicit MobileAppPopup(HeaderContext& context, QWidget* parent = nullptr);

    QPushButton* playStoreOption() const { return _playStore; }
    QPushButton* appStoreOption() const { return _appStore; }

protected:
    void retranslate() override;

private:
    QPushButton* _playStore;
    QPushButton* _appStore;
    QLabel* _heading;
};

} // namespace quelmar
