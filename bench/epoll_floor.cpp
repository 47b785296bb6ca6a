// The floor the control server is measured against: a minimal single-threaded epoll program that
// answers "QLMR:online\n" to any read and closes, or keeps a connection that sent "subscribe" and
// writes it a heartbeat every second. Usage: epoll_floor PORT
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <unordered_set>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: epoll_floor PORT\n");
        return 2;
    }
    // Non-blocking, so the accept loop below can take every queued connection and stop when
    // accept4 fails instead of blocking the single thread.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, 128) != 0) {
        std::perror("listen");
        return 1;
    }
    const int epoll = epoll_create1(0);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listener;
    epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &event);
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK);
    // The first value is the repeat interval and the second the first expiry: it fires one second
    // after start, then every second.
    itimerspec period{{1, 0}, {1, 0}};
    timerfd_settime(timer, 0, &period, nullptr);
    // Reuses the same event, whose mask is still EPOLLIN, to watch the timer on the same epoll set
    // as the sockets.
    event.data.fd = timer;
    epoll_ctl(epoll, EPOLL_CTL_ADD, timer, &event);
    std::printf("listening\n");
    std::fflush(stdout);

    std::unordered_set<int> subscribed;
    epoll_event ready[256];
    char buffer[2048];
    const char online[] = "QLMR:online\n";
    const char ok[] = "QLMR:ok\n";
    const char beat[] = "QLMR:heartbeat\n";
    for (;;) {
        // Waits without a timeout; at most 256 ready descriptors per pass, and any others stay
        // ready for the next call.
        const int count = epoll_wait(epoll, ready, 256, -1);
        for (int i = 0; i < count; ++i) {
            const int fd = ready[i].data.fd;
            if (fd == listener) {
                for (int client; (client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
                    event.events = EPOLLIN;
                    event.data.fd = client;
                    epoll_ctl(epoll, EPOLL_CTL_ADD, client, &event);
                }
            } else if (fd == timer) {
                uint64_t expirations = 0;
                // The expiration count must be read to clear the timer's readiness; otherwise the
                // level-triggered epoll would report it again at once and the loop would spin.
                [[maybe_unused]] auto drained = read(timer, &expirations, sizeof(expirations));
                for (const int client : subscribed) {
                    [[maybe_unused]] auto sent = write(client, beat, sizeof(beat) - 1);
                }
            } else {
                const ssize_t got = read(fd, buffer, sizeof(buffer));
                if (got <= 0) {
                    // Removed from the set before close, because the next accept can hand out the
                    // same descriptor number to a connection that never subscribed.
                    subscribed.erase(fd);
                    close(fd);
                } else if (memmem(buffer, static_cast<size_t>(got), "subscribe", 9)) {
                    subscribed.insert(fd);
                    [[maybe_unused]] auto sent = write(fd, ok, sizeof(ok) - 1);
                } else {
                    [[maybe_unused]] auto sent = write(fd, online, sizeof(online) - 1);
                    close(fd);
                }
            }
        }
    }
}
