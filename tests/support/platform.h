#pragma once

#include <QByteArray>

namespace testsupport {

// True when the Windows build runs under Wine: a few of Wine's own quirks need stepping around,
// and each test that does so names the quirk.
bool underWine();

// What another program wrote to a pipe, with the "\r\n" of Windows text mode read as "\n".
QByteArray textOf(QByteArray written);

} // namespace testsupport
