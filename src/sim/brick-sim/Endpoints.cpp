/*
 * Opens the two kinds of descriptor a stream is served on: a listening TCP socket and the master
 * side of a raw pseudo-terminal. Both ways report failure by throwing std::runtime_error with the
 * reason, and close a descriptor already opened before they throw. On success the descriptor
 * passes to the caller, which has to close it.
 */
#include "sim/brick-sim/Endpoints.h"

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

namespace stiromat::sim {

namespace {

// Reads errno, so callers put the failed call's value back after any clean-up.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The numeric flags avoid a name lookup. IPv6 hosts get brackets, as in [::1]:5055, so that the
// last colon still marks the port.
std::string describe(const sockaddr_storage& address) {
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, host, sizeof host,
                port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
    const bool ipv6 = address.ss_family == AF_INET6;
    return (ipv6 ? "[" + std::string(host) + "]" : std::string(host)) + ":" + port;
}

} // namespace

Listener listenOn(const std::string& where) {
    // "[::1]:5055" splits at its last colon into "[::1]" and "5055"; "5055" has no colon and is
    // all port.
    const auto colon = where.rfind(':');
    std::string host = colon == std::string::npos ? "127.0.0.1" : where.substr(0, colon);
    const std::string port = colon == std::string::npos ? where : where.substr(colon + 1);
    // getaddrinfo takes an IPv6 address without its brackets.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); error != 0)
        throw std::runtime_error("cannot listen on " + where + ": " + gai_strerror(error));

    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(found);
        fail("socket");
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const bool bound = ::bind(fd, found->ai_addr, found->ai_addrlen) == 0;
    // Freed only after bind, because ai_addr points into this list.
    freeaddrinfo(found);
    if (!bound || ::listen(fd, 4) != 0) {
        // close may overwrite errno, which fail still needs.
        const int error = errno;
        ::close(fd);
        errno = error;
        fail("cannot listen on " + where);
    }
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return {fd, describe(address)};
}

PseudoTerminal openPseudoTerminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        fail("posix_openpt");
    termios settings{};
    const char* device = nullptr;
    // grantpt and unlockpt come first: until both have run, a client cannot open the device.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (device = ptsname(master)) == nullptr ||
        tcgetattr(master, &settings) != 0) {
        const int error = errno;
        ::close(master);
        errno = error;
        fail("pseudo-terminal");
    }
    // Raw: no echo, no line editing, no CR/LF translation, bytes as they come.
    cfmakeraw(&settings);
    tcsetattr(master, TCSANOW, &settings);
    return {master, device};
}

} // namespace stiromat::sim
