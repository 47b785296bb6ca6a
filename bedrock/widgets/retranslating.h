#pragma once

#include <QEvent>

namespace bedrock {

// A widget whose texts come from translation keys: retranslate() runs whenever the language
// changes (Qt's QEvent::LanguageChange, which installing a translator sends to every widget).
template <typename Base> class Retranslating : public Base {
public:
    using Base::Base;

protected:
    virtual void retranslate() = 0;

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) {
            retranslate();
        }
        Base::changeEvent(event);
    }
};

} // namespace bedrock
