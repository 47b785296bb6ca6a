/*
 * Writes one line of text to a C stream as UTF-8, then flushes it.
 */
#include "bedrock/io/print_line.h"

namespace bedrock {

void printLine(std::FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace bedrock
