#pragma once

#include <QString>

namespace quelmar {

// Where the desktop library lies relative to the running executable, found before any Qt
// application object exists.
QString desktopModulePath();

// Whether a desktop session can show a window; without one the program runs headless.
bool hasDisplay();

} // namespace quelmar
