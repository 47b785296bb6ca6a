// Load generator on loopback, single-threaded with epoll.
//   load_client requests PORT CONCURRENCY SECONDS
//     connect, send "QLMR:1:status", read the reply until the server closes; again and again.
//     Every reply is checked: one that is not exactly "QLMR:online\n" counts as bad.
//   load_client subscribers PORT COUNT SECONDS
//     subscribe COUNT connections, print "ready", then watch their heartbeats for SECONDS.
// Results are printed as one line of "key=value" pairs. Each connection binds its own 127.0.0.x
// source address so that the server's per-address limits do not shape the load.
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Opens a non-blocking TCP socket to the loopback port and only starts the connect; epoll reports
// EPOLLOUT once it has completed.
int openConnection(int port, int index) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl((127u << 24) | static_cast<uint32_t>(10 + index % 240));
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof(target));
    return fd;
}

// Takes the values by value so sorting leaves the caller's list alone, and returns the element at
// fraction times size, truncated and clamped to the last; with 10 values, 0.50 gives index 5 and
// 0.99 gives index 9. An empty list gives 0.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(fraction * static_cast<double>(values.size())))];
}

int requests(int port, int concurrency, double seconds) {
    // One request in flight: sent marks that the request has been written, reply gathers the bytes
    // read so far, and started is the moment the connect began.
    struct Slot {
        int fd = -1;
        bool sent = false;
        std::string reply;
        Clock::time_point started;
    };
    const int epoll = epoll_create1(0);
    std::vector<Slot> slots(static_cast<std::size_t>(concurrency));
    std::vector<double> latencies;
    const auto begin = Clock::now();
    const auto end =
        begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Fills a slot with a new connection under the same index, which is stored in the epoll data
    // so each event finds its slot without a lookup.
    const auto start = [&](std::size_t index) {
        Slot& slot = slots[index];
        slot.fd = openConnection(port, static_cast<int>(index));
        slot.sent = false;
        slot.reply.clear();
        slot.started = Clock::now();
        epoll_event event{};
        event.events = EPOLLOUT | EPOLLIN;
        event.data.u64 = index;
        epoll_ctl(epoll, EPOLL_CTL_ADD, slot.fd, &event);
    };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        start(i);
    }
    std::vector<epoll_event> ready(slots.size());
    char buffer[256];
    const char message[] = "QLMR:1:status\n";
    long completed = 0;
    long bad = 0;
    while (Clock::now() < end) {
        // The 100 ms timeout makes the loop check the deadline even when no event arrives.
        const int count = epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), 100);
        for (int i = 0; i < count; ++i) {
            Slot& slot = slots[ready[i].data.u64];
            // The first writable event means the connect finished: the request is written once and
            // interest narrows to EPOLLIN, since a connected socket stays writable and would
            // otherwise wake the loop again and again.
            if (!slot.sent && (ready[i].events & EPOLLOUT)) {
                [[maybe_unused]] auto sent = write(slot.fd, message, sizeof(message) - 1);
                slot.sent = true;
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.u64 = ready[i].data.u64;
                epoll_ctl(epoll, EPOLL_CTL_MOD, slot.fd, &event);
                continue;
            }
            const ssize_t got = read(slot.fd, buffer, sizeof(buffer));
            if (got > 0) {
                slot.reply.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // A read that would block is a spurious wake-up; the reply is not finished until the
            // server closes.
            if (got < 0 && errno == EAGAIN) {
                continue;
            }
            // Reaching here means end of stream or an error; the whole gathered reply is compared,
            // so a truncated or extra byte counts as bad. Latency runs from the connect to the
            // close, in microseconds.
            bad += slot.reply != "QLMR:online\n";
            latencies.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - slot.started).count());
            ++completed;
            close(slot.fd);
            // The slot is refilled at once, so the number of connections in flight stays at
            // CONCURRENCY for the whole run.
            start(ready[i].data.u64);
        }
    }
    // Uses the measured time rather than SECONDS, since the last epoll_wait can return up to 100
    // ms past the deadline.
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("requests=%ld bad=%ld rate=%.1f p50_us=%.1f p99_us=%.1f\n", completed, bad,
                static_cast<double>(completed) / elapsed, percentile(latencies, 0.50),
                percentile(latencies, 0.99));
    return 0;
}

// Opens COUNT connections in batches, each going from connecting (0) to waiting for the
// acknowledgement (1) to subscribed (2); when all are subscribed it prints "ready" and measures
// how far each gap between heartbeats is from one second.
int subscribers(int port, int total, double seconds) {
    const int epoll = epoll_create1(0);
    std::vector<int> fds;
    std::vector<int> state(static_cast<std::size_t>(total), 0); // 0 connecting, 1 waiting ok, 2 subscribed
    std::vector<Clock::time_point> lastBeat(static_cast<std::size_t>(total));
    std::vector<double> deviations;
    int opened = 0;
    int pending = 0;
    int subscribedCount = 0;
    bool watching = false;
    Clock::time_point watchEnd;
    std::vector<epoll_event> ready(1024);
    char buffer[4096];
    const char message[] = "QLMR:1:subscribe\n";
    for (;;) {
        // pending counts connections opened but not yet acknowledged, so at most 32 handshakes are
        // in progress at once; opening stops entirely once watching starts.
        while (!watching && opened < total && pending < 32) {
            const int fd = openConnection(port, opened);
            epoll_event event{};
            event.events = EPOLLOUT | EPOLLIN;
            event.data.u64 = static_cast<uint64_t>(opened);
            epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
            fds.push_back(fd);
            ++opened;
            ++pending;
        }
        if (!watching && subscribedCount == total) {
            std::printf("ready\n");
            std::fflush(stdout);
            watching = true;
            watchEnd = Clock::now() +
                       std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            // Resets every connection's last beat so the first heartbeat after "ready" only sets a
            // baseline and no gap is measured from before watching.
            std::fill(lastBeat.begin(), lastBeat.end(), Clock::time_point{});
        }
        // Checked on each pass; the 100 ms epoll timeout bounds how far the run overshoots.
        if (watching && Clock::now() >= watchEnd) {
            break;
        }
        const int count = epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), 100);
        for (int i = 0; i < count; ++i) {
            // The index in the event is also the position in fds, because each descriptor is
            // pushed in the same order as opened is counted up.
            const std::size_t index = ready[i].data.u64;
            const int fd = fds[index];
            if (state[index] == 0 && (ready[i].events & EPOLLOUT)) {
                [[maybe_unused]] auto sent = write(fd, message, sizeof(message) - 1);
                state[index] = 1;
                epoll_event event{};
                event.events = EPOLLIN;
                event.data.u64 = index;
                epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &event);
                continue;
            }
            const ssize_t got = read(fd, buffer, sizeof(buffer));
            if (got <= 0) {
                // A subscriber is expected to stay open, so end of stream or any error other than
                // EAGAIN ends the whole run with exit code 1.
                if (got == 0 || errno != EAGAIN) {
                    std::fprintf(stderr, "connection %zu closed by the server\n", index);
                    return 1;
                }
                continue;
            }
            if (state[index] == 1 &&
                std::string(buffer, static_cast<std::size_t>(got)).find("QLMR:ok\n") == 0) {
                state[index] = 2;
                --pending;
                ++subscribedCount;
                continue;
            }
            // Each read counts as one heartbeat. The deviation is the absolute distance from 1000
            // ms, so a gap of 1003.5 ms adds 3.5. Reads before watching are ignored.
            if (watching) {
                const auto now = Clock::now();
                if (lastBeat[index] != Clock::time_point{}) {
                    const double interval =
                        std::chrono::duration<double, std::milli>(now - lastBeat[index]).count();
                    deviations.push_back(std::fabs(interval - 1000.0));
                }
                lastBeat[index] = now;
            }
        }
    }
    std::printf("subscribers=%d intervals=%zu jitter_p50_ms=%.2f jitter_p99_ms=%.2f\n", total,
                deviations.size(), percentile(deviations, 0.50), percentile(deviations, 0.99));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: load_client requests|subscribers PORT N SECONDS\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int port = std::atoi(argv[2]);
    const int n = std::atoi(argv[3]);
    const double seconds = std::atof(argv[4]);
    // Any mode other than "requests" runs the subscriber test; atoi and atof give 0 for text that
    // is not a number.
    return mode == "requests" ? requests(port, n, seconds) : subscribers(port, n, seconds);
}
