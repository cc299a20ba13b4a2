// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace stiromat::test {

// Cuts LF-ended lines out of what a descriptor gives, waiting for more
// bytes up to a deadline; what follows a line stays for the next call.
class LineBuffer {
public:
    using Clock = std::chrono::steady_clock;
    enum class Status { Line, TimedOut, Ended };
    struct Result {
        Status status;
        std::string line; // without its LF
    };

    // The next line, or why there is none: the deadline passed, or a read
    // gave nothing (the stream ended or failed).
    Result next(int fd, Clock::time_point deadline);
    void clear() { pending_.clear(); }

private:
    std::string pending_;
};

} // namespace stiromat::test
