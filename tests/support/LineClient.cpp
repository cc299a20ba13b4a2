// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LineClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::test {

// Opens one TCP connection that lasts as long as the object, and over it ask() does one exchange
// at a time: number the request, send it, wait for a line. Bytes beyond that line stay in replies_
// for the next call.
LineClient::LineClient(const std::string& address) {
    const auto colon = address.rfind(':');
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    // Takes dotted numbers, not host names: "localhost:5000" is refused here.
    if (colon == std::string::npos ||
        ::inet_pton(AF_INET, address.substr(0, colon).c_str(), &peer.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + address);
    peer.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1))));
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        // The destructor does not run for a constructor that throws, so the socket is closed here.
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot connect to " + address);
    }
}

LineClient::~LineClient() {
    ::close(fd_);
}

std::optional<std::string> LineClient::ask(const std::string& request,
                                           std::chrono::milliseconds within) {
    // Runs from 1 to 65535 and back to 1, leaving out 0: 65535 % 65535 + 1 = 1.
    sequence_ = sequence_ % 65535 + 1;
    const std::string line = std::to_string(sequence_) + " " + request + "\n";
    // MSG_NOSIGNAL turns a closed connection into a failed send instead of a SIGPIPE that would
    // end the test program.
    if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return std::nullopt;
    auto got = replies_.next(fd_, LineBuffer::Clock::now() + within);
    if (got.status != LineBuffer::Status::Line)
        return std::nullopt;
    return std::move(got.line);
}

} // namespace stiromat::test
