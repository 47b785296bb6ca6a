#include "platform/quiet_sockets.h"

namespace quelmar {

// Windows' event loop is told of each socket's events by the system instead of polling them
// all, so the phones stay with their sockets there.
std::unique_ptr<QuietSockets> QuietSockets::create() {
    return nullptr;
}

} // namespace quelmar
