/*
 * Turns on TCP keep-alive for a socket and, where the descriptor is available, sets the idle time,
 * the probe interval and, outside Windows, the probe count.
 */
#include "services/socket_keepalive.h"

#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <mstcpip.h>
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace quelmar {

void enableKeepAlive(QTcpSocket& socket, const KeepAlive& settings) {
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const auto descriptor = socket.socketDescriptor();
    // Without a descriptor only Qt's on/off option applies, so the system's timing defaults stay
    // in force.
    if (descriptor == -1) {
        return;
    }
#ifdef Q_OS_WIN
    // On Windows this call sets the idle time and interval in milliseconds; it has no field for
    // the probe count, so settings.probes is not used here.
    tcp_keepalive values{1, static_cast<ULONG>(std::chrono::milliseconds(settings.idle).count()),
                         static_cast<ULONG>(std::chrono::milliseconds(settings.interval).count())};
    DWORD returned = 0;
    WSAIoctl(static_cast<SOCKET>(descriptor), SIO_KEEPALIVE_VALS, &values, sizeof(values), nullptr, 0,
             &returned, nullptr, nullptr);
#else
    const int fd = static_cast<int>(descriptor);
    const int idle = static_cast<int>(settings.idle.count());
    const int interval = static_cast<int>(settings.interval.count());
    const int probes = settings.probes;
    // Return values are ignored: an option the system rejects leaves its default in place, and the
    // socket stays usable.
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(probes));
#endif
}

} // namespace quelmar
