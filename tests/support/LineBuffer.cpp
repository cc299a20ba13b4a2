// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/LineBuffer.h"

#include <poll.h>
#include <unistd.h>

namespace stiromat::test {

// Serves a line from the bytes already held before it looks at the clock or the descriptor, so
// several lines that came in one read go out over successive calls, even past the deadline. An
// unfinished line stays held when the wait times out or the stream ends.
LineBuffer::Result LineBuffer::next(int fd, Clock::time_point deadline) {
    while (true) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return {Status::Line, std::move(line)};
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{fd, POLLIN, 0};
        // A hang-up also wakes poll, and the read below then reports the end.
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            return {Status::TimedOut, {}};
        char bytes[512];
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        if (count <= 0)
            return {Status::Ended, {}};
        pending_.append(bytes, static_cast<std::size_t>(count));
    }
}

} // namespace stiromat::test
