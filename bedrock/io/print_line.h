#pragma once

#include <QString>

#include <cstdio>

namespace bedrock {

// Writes the text and a line feed as UTF-8 and flushes, so lines reach a pipe in order at once.
void printLine(std::FILE* stream, const QString& text);

} // namespace bedrock
