// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace stiromat::peer {

// A listening TCP socket with the address it took (the port filled in when
// 0 was asked for), and whether only this machine can reach it.
struct Listener {
    int fd = -1;
    std::string address;
    bool loopback = true;
};

// Where to listen: a host name or address, and a port, 0 for any free one.
struct ListenAddress {
    std::string host;
    std::uint16_t port = 0;
};

// Reads "HOST:PORT", "[IPv6]:PORT" or "PORT" alone, which means the loopback
// address; the port is a decimal number from 0 to 65535. Throws
// std::invalid_argument saying what is wrong otherwise.
ListenAddress parseListenAddress(const std::string& where);

// Listens there; throws std::runtime_error with the reason when it cannot.
Listener listenOn(const ListenAddress& where);

// A pseudo-terminal in raw mode: the master side's descriptor and the path
// of the device a serial client opens.
struct PseudoTerminal {
    int master = -1;
    std::string device;
};
PseudoTerminal openPseudoTerminal();

} // namespace stiromat::peer
