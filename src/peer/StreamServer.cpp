// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/StreamServer.h"

#include "sim/SteadyClock.h"

#include <array>
#include <cerrno>
#include <iostream>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace stiromat::sim {

namespace {

// Writes everything unless the stream has gone or its peer has not read
// for the write limit.
bool writeAll(int fd, std::string_view bytes) {
    const auto deadline = std::chrono::steady_clock::now() + StreamServer::WriteLimit;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLOUT, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            return false;
    }
    return true;
}

// A request as the log shows it: bytes that could steer a terminal are
// masked, since the peer is whoever connected.
std::string loggable(const protocol::LineReader::Line& line) {
    if (line.overlong)
        return "(overlong line)";
    std::string text = line.text;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    return text;
}

} // namespace

StreamServer::StreamServer(Simulator& simulator, bool verbose)
    : simulator_(simulator), session_(simulator), verbose_(verbose) {}

void StreamServer::begin() {
    reader_.reset();
    lastHeard_ = steadyMilliseconds();
}

bool StreamServer::quietFor(std::chrono::milliseconds span) const {
    return steadyMilliseconds() - lastHeard_ > span;
}

bool StreamServer::readable(int fd) {
    std::array<char, 4096> buffer{};
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    // A pseudo-terminal whose other side closed reads as an error (EIO).
    if (count <= 0) {
        end();
        return false;
    }
    lastHeard_ = steadyMilliseconds();
    if (answerLines(fd, std::string_view(buffer.data(), static_cast<std::size_t>(count))))
        return true;
    end();
    return false;
}

bool StreamServer::answerLines(int fd, std::string_view bytes) {
    std::vector<protocol::LineReader::Line> lines;
    reader_.feed(bytes, lines);
    for (const auto& line : lines) {
        if (verbose_)
            std::cerr << "brick-sim: " << loggable(line) << std::endl;
        const std::string reply = line.overlong ? PeerSession::overlongNotice()
                                                : session_.answer(line.text, steadyMilliseconds());
        if (!writeAll(fd, reply))
            return false;
    }
    return true;
}

void StreamServer::end() {
    simulator_.stopAll();
    reader_.reset();
}

void StreamServer::idle() {
    simulator_.advanceTo(steadyMilliseconds());
}

} // namespace stiromat::sim
