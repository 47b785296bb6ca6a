#pragma once

#include <QString>

class QWidget;

namespace quelmar {

// A short message at the bottom of the window, gone after `durationMs`; a new one replaces it.
class Notice {
public:
    static void show(QWidget* anyWidgetOfTheWindow, const QString& text, int durationMs = 2000);
    // The text of the notice shown now, empty when none is.
    static QString current(const QWidget* anyWidgetOfTheWindow);
};

} // namespace quelmar
