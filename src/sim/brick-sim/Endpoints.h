#pragma once

#include <string>

namespace stiromat::sim {

// A listening TCP socket with the address it took (the port filled in when
// 0 was asked for).
struct Listener {
    int fd = -1;
    std::string address;
};

// Listens on "HOST:PORT" or on "PORT" alone, which means the loopback
// address; throws std::runtime_error with the reason when it cannot.
Listener listenOn(const std::string& where);

// A pseudo-terminal in raw mode: the master side's descriptor and the path
// of the device a serial client opens.
struct PseudoTerminal {
    int master = -1;
    std::string device;
};
PseudoTerminal openPseudoTerminal();

} // namespace stiromat::sim
