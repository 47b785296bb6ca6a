#pragma once

namespace quelmar {

// The control server's port: the one default and the one range every part of the program uses.
struct ServerPort {
    static constexpr int defaultPort = 8081;
    static constexpr int min = 1;
    static constexpr int max = 65535;

    static constexpr bool isValid(int port) { return port >= min && port <= max; }
};

} // namespace quelmar
