#pragma once

#include <QByteArray>
#include <QString>

namespace quelmar {

// One read of a connection as protocol text: every byte is the character of the same code, and
// whitespace in that decoding (0x09-0x0D, 0x20, 0x85, 0xA0) is trimmed from both ends.
QString decodeControlMessage(const QByteArray& bytes);

} // namespace quelmar
