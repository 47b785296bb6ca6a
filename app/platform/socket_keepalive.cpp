/*
 * Turns on TCP keep-alive for a connected socket and sets the idle time, the probe interval and,
 * outside Windows, the probe count. With the defaults, a silent peer is noticed about 30 + 3 × 10
 * = 60 seconds after the last traffic. Results of the system calls are not checked.
 */
#include "platform/socket_keepalive.h"

#include <QAbstractSocket>
#include <QVariant>

#ifdef Q_OS_WIN
// winsock2.h must come first; the blank line keeps clang-format from sorting mstcpip.h above it.
#include <winsock2.h>

#include <mstcpip.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace quelmar {

void enableKeepAlive(QAbstractSocket& socket, const KeepAlive& settings) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const auto descriptor = socket.socketDescriptor();
    // An unconnected socket has no descriptor, so only Qt's option is set.
    if (descriptor == -1) {
        return;
    }
#ifdef Q_OS_WIN
    // Windows counts no probes: it sends ten, the system's fixed number.
    tcp_keepalive values{};
    values.onoff = 1;
    // SIO_KEEPALIVE_VALS takes milliseconds, so 30 s becomes 30000.
    values.keepalivetime = static_cast<ULONG>(std::chrono::milliseconds(settings.idle).count());
    values.keepaliveinterval = static_cast<ULONG>(std::chrono::milliseconds(settings.interval).count());
    DWORD returned = 0;
    WSAIoctl(static_cast<SOCKET>(descriptor), SIO_KEEPALIVE_VALS, &values, sizeof(values), nullptr, 0,
             &returned, nullptr, nullptr);
#else
    const int fd = static_cast<int>(descriptor);
    // These options take whole seconds.
    const int idle = static_cast<int>(settings.idle.count());
    const int interval = static_cast<int>(settings.interval.count());
    const int probes = settings.probes;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(probes));
#endif
}

} // namespace quelmar
