#pragma once

#include <QString>

namespace bedrock {

// "windows", "linux" or "macos": the word the platform's own messages use.
QString platformName();

} // namespace bedrock
