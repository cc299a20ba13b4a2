// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/Endpoints.h"

#include "base/Words.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace stiromat::peer {

namespace {

// The words with the values and then the system's reason for the error.
[[noreturn]] void fail(int error, const char* words, std::vector<std::string> values = {}) {
    values.push_back(std::strerror(error));
    throw EndpointError(words, std::move(values));
}

std::string describe(const sockaddr_storage& address) {
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host,
                port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
    const bool ipv6 = address.ss_family == AF_INET6;
    return (ipv6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + port;
}

bool isLoopback(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        return (ntohl(v4.sin_addr.s_addr) >> 24) == 127;
    }
    if (address.ss_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

// A host and port as an address is written, an IPv6 host in brackets.
std::string joined(const std::string& host, const std::string& port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port;
}

} // namespace

ListenAddressError::ListenAddressError(const char* text, const std::string& address)
    : std::invalid_argument(filledIn(text, {address})), words(text), where(address) {}

EndpointError::EndpointError(const char* text, std::vector<std::string> filled)
    : std::runtime_error(filledIn(text, filled)), words(text), values(std::move(filled)) {}

ListenAddress parseListenAddress(const std::string& where) {
    const auto colon = where.rfind(':');
    std::string host = colon == std::string::npos ? "127.0.0.1" : where.substr(0, colon);
    const std::string port = colon == std::string::npos ? where : where.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || host == "[]")
        throw ListenAddressError(
            STIROMAT_WORDS("ListenAddress", "no host in the listen address \"%1\""), where);
    // Checked here since the resolver would wrap a port past 65535 and
    // read an empty one as 0, silently listening somewhere else.
    const bool digits =
        !port.empty() && port.size() <= 5 &&
        std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoul(port) > 65535)
        throw ListenAddressError(STIROMAT_WORDS("ListenAddress",
                                                "the port in the listen address \"%1\" is not a "
                                                "number from 0 to 65535"),
                                 where);
    return {host, static_cast<std::uint16_t>(std::stoul(port))};
}

Listener listenOn(const ListenAddress& where) {
    const std::string port = std::to_string(where.port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // The resolver's and the system's reasons stay in their own words.
    const char* const cannotListen = STIROMAT_WORDS("Endpoints", "cannot listen on %1: %2");
    if (const int error = getaddrinfo(where.host.c_str(), port.c_str(), &hints, &found); error != 0)
        throw EndpointError(cannotListen, {joined(where.host, port), gai_strerror(error)});

    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        freeaddrinfo(found);
        fail(error, STIROMAT_WORDS("Endpoints", "cannot make a socket: %1"));
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool bound = ::bind(fd, found->ai_addr, found->ai_addrlen) == 0;
    freeaddrinfo(found);
    if (!bound || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error, cannotListen, {joined(where.host, port)});
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return {fd, describe(address), isLoopback(address)};
}

PseudoTerminal openPseudoTerminal() {
    const char* const cannotMake = STIROMAT_WORDS("Endpoints", "cannot make a pseudo-terminal: %1");
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        fail(errno, cannotMake);
    termios settings{};
    char name[256] = {};
    const auto broken = [&] {
        if (grantpt(master) != 0 || unlockpt(master) != 0)
            return true;
        if (const int error = ptsname_r(master, name, sizeof name); error != 0) {
            errno = error;
            return true;
        }
        if (tcgetattr(master, &settings) != 0)
            return true;
        // Raw: no echo, no line editing, no CR/LF translation, bytes as
        // they come.
        cfmakeraw(&settings);
        if (tcsetattr(master, TCSANOW, &settings) != 0)
            return true;
        // A master whose device was never opened does not read as hung up,
        // so no client could be told from one that is there: it is opened
        // and closed once, and the master reads as hung up until a client
        // comes.
        const int device = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (device < 0)
            return true;
        ::close(device);
        return false;
    };
    if (broken()) {
        const int error = errno;
        ::close(master);
        fail(error, cannotMake);
    }
    return {master, name};
}

} // namespace stiromat::peer
