/*
 * Turns one raw read into protocol text by trimming whitespace bytes from both ends and reading
 * each remaining byte as Latin-1.
 */
#include "services/control_message.h"

namespace quelmar {

namespace {
bool isTrimmed(char byte) {
    const auto code = static_cast<unsigned char>(byte);
    return (code >= 0x09 && code <= 0x0D) || code == 0x20 || code == 0x85 || code == 0xA0;
}
} // namespace

QString decodeControlMessage(const QByteArray& bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isTrimmed(bytes[begin])) {
        ++begin;
    }
    while (end > begin && isTrimmed(bytes[end - 1])) {
        --end;
    }
    // Latin-1 maps each byte to the character of the same code, so no byte is ever rejected or
    // merged.
    return QString::fromLatin1(bytes.constData() + begin, end - begin);
}

} // namespace quelmar
