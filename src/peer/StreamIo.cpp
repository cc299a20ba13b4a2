// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/StreamIo.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace stiromat::peer {

// Wraps read, write and poll so that callers get a few plain outcomes instead of errno values. A
// read or write broken off by a signal is repeated, and a stream that is merely empty or full is
// told apart from a lost one. readAvailable reads straight into room added at the string's end,
// then cuts it back to what came, so earlier bytes stay.
ReadStatus readAvailable(int fd, std::string& bytes, std::size_t most) {
    const std::size_t had = bytes.size();
    bytes.resize(had + most);
    ssize_t count = 0;
    do
        count = ::read(fd, bytes.data() + had, most);
    while (count < 0 && errno == EINTR);
    bytes.resize(had + static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0)
        return ReadStatus::Data;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return ReadStatus::Nothing;
    return ReadStatus::Ended;
}

std::optional<std::size_t> writeAvailable(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        // A full stream is no failure: the count so far, perhaps 0, goes back to the caller.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return std::nullopt;
    }
    return done;
}

bool hungUp(int fd) {
    // POLLRDHUP has to be asked for, while the other three are reported unasked. POLLIN is left
    // out, as waiting bytes say nothing about a hang-up.
    pollfd watched{fd, POLLRDHUP, 0};
    int ready = 0;
    do
        ready = ::poll(&watched, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool writeAll(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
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
        // What is left of one deadline: with a limit of 1000 ms and 300 gone, poll waits at most
        // 700.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLOUT, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            return false;
    }
    return true;
}

} // namespace stiromat::peer
