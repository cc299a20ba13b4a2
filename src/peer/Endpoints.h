// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

// What is wrong with a listen address: in English, and as the text with
// "%1" in the place of the address (marked for the catalogue under
// "ListenAddress"), for a program that says it in another language.
struct ListenAddressError : std::invalid_argument {
    ListenAddressError(const char* text, const std::string& address);
    const char* words;
    std::string where;
};

// Reads "HOST:PORT", "[IPv6]:PORT" or "PORT" alone, which means the loopback
// address; the port is a decimal number from 0 to 65535. Throws
// ListenAddressError saying what is wrong otherwise.
ListenAddress parseListenAddress(const std::string& where);

// Why a socket or a pseudo-terminal cannot be had: what() in English; the
// words, marked for the catalogue under "Endpoints", with %1, %2 … in the
// place of the values (an address, the system's reason), for a program
// that says it in another language.
struct EndpointError : std::runtime_error {
    EndpointError(const char* text, std::vector<std::string> filled);
    const char* words;
    std::vector<std::string> values;
};

// Listens there; throws EndpointError with the reason when it cannot.
Listener listenOn(const ListenAddress& where);

// A pseudo-terminal in raw mode: the master side's descriptor and the path
// of the device a serial client opens. Throws EndpointError when none can
// be made.
struct PseudoTerminal {
    int master = -1;
    std::string device;
};
PseudoTerminal openPseudoTerminal();

} // namespace stiromat::peer
