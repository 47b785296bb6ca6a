/*
 * Picks the network backend at compile time: PowerShell through the process runner on Windows, the
 * file-reading backend elsewhere.
 */
#include "services/network_backend.h"

#include <QtGlobal>

namespace quelmar {

std::unique_ptr<NetworkBackend> makeNetworkBackendForThisSystem(bedrock::LoggerService& logger,
                                                                ProcessRunner& runner,
                                                                const InterfaceLister& interfaces) {
#ifdef Q_OS_WIN
    Q_UNUSED(interfaces);
    return makeWindowsNetworkBackend(logger, runner);
#else
    Q_UNUSED(runner);
    // "/" makes the backend read the running system's own /proc and /sys files.
    return makeLinuxNetworkBackend(logger, interfaces, QStringLiteral("/"));
#endif
}

} // namespace quelmar
