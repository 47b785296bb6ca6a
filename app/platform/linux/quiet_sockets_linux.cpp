/*
 * Keeps adopted socket descriptors in one epoll set, watched by a single QSocketNotifier on the
 * epoll descriptor, and emits readable for each descriptor epoll reports. adopt duplicates and
 * registers a descriptor, send and receive work on it without blocking, and close drops it.
 * _descriptors holds the descriptors this object owns and decides which ones close and _dispatch
 * act on. The destructor closes every descriptor still owned, then the epoll set.
 */
#include "platform/quiet_sockets.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <set>

namespace quelmar {

namespace {

class EpollQuietSockets final : public QuietSockets {
public:
    explicit EpollQuietSockets(int epoll)
        : _epoll(epoll)
        , _notifier(epoll, QSocketNotifier::Read) {
        connect(&_notifier, &QSocketNotifier::activated, this, [this] { _dispatch(); });
    }

    ~EpollQuietSockets() override {
        for (const int descriptor : _descriptors) {
            ::close(descriptor);
        }
        ::close(_epoll);
    }

    qintptr adopt(qintptr descriptor) override {
        // The copy is close-on-exec, and the connection stays open here after the caller closes
        // its own descriptor.
        const int own = ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
        if (own < 0) {
            return -1;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = own;
        // On either failure the copy is closed and -1 returned, leaving the caller's descriptor
        // untouched.
        if (::fcntl(own, F_SETFL, ::fcntl(own, F_GETFL) | O_NONBLOCK) < 0 ||
            ::epoll_ctl(_epoll, EPOLL_CTL_ADD, own, &event) < 0) {
            ::close(own);
            return -1;
        }
        _descriptors.insert(own);
        return own;
    }

    Sent send(qintptr descriptor, const QByteArray& bytes) override {
        const ssize_t sent = ::send(static_cast<int>(descriptor), bytes.constData(),
                                    static_cast<size_t>(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == bytes.size()) {
            return Sent::all;
        }
        // A partial write or a full buffer gives blocked, and any other error gives failed.
        // Example: 100 bytes with 60 taken gives blocked.
        return sent >= 0 || errno == EAGAIN || errno == EWOULDBLOCK ? Sent::blocked : Sent::failed;
    }

    QByteArray receive(qintptr descriptor, qsizetype maxBytes, bool& ended) override {
        QByteArray bytes(maxBytes, Qt::Uninitialized);
        const ssize_t got =
            ::recv(static_cast<int>(descriptor), bytes.data(), static_cast<size_t>(maxBytes), 0);
        // Zero bytes means the peer closed; would-block and EINTR give an empty result without
        // ending the connection.
        ended = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        bytes.resize(got > 0 ? got : 0);
        return bytes;
    }

    void close(qintptr descriptor, bool reset) override {
        const int fd = static_cast<int>(descriptor);
        // Descriptors not adopted here, or already closed, are ignored.
        if (_descriptors.erase(fd) == 0) {
            return;
        }
        if (reset) {
            // Linger on with zero time makes close drop unsent data and reset the connection.
            const linger abortive{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
        }
        // Closing removes it from the watch too.
        ::close(fd);
    }

private:
    void _dispatch() {
        std::array<epoll_event, 64> ready{};
        // With a zero timeout, only events already pending are taken, at most 64 at a time; if
        // more remain, the epoll descriptor stays readable and the notifier fires again.
        const int count = ::epoll_wait(_epoll, ready.data(), static_cast<int>(ready.size()), 0);
        for (int i = 0; i < count; ++i) {
            // A handler may have closed a later one of this batch already.
            if (_descriptors.count(ready[static_cast<std::size_t>(i)].data.fd) != 0) {
                Q_EMIT readable(ready[static_cast<std::size_t>(i)].data.fd);
            }
        }
    }

    int _epoll;
    QSocketNotifier _notifier;
    std::set<int> _descriptors;
};

} // namespace

std::unique_ptr<QuietSockets> QuietSockets::create() {
    const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll < 0) {
        return nullptr;
    }
    return std::make_unique<EpollQuietSockets>(epoll);
}

} // namespace quelmar
