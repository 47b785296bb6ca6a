#pragma once

#include <chrono>

class QAbstractSocket;

namespace quelmar {

struct KeepAlive {
    std::chrono::seconds idle{30};
    std::chrono::seconds interval{10};
    int probes = 3;
};

// Lets the system notice a phone that vanished without closing its connection.
void enableKeepAlive(QAbstractSocket& socket, const KeepAlive& settings);

} // namespace quelmar
