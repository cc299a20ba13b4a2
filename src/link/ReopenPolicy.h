// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/ByteStream.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace stiromat::link {

// When a link that is down is brought up again, and what it says until
// then: at most one try per reopen interval, counted from the start of the
// last try, and "Link lost" with the cause of the last failure. What a try
// does is the connection's.
class ReopenPolicy {
public:
    using Clock = std::chrono::steady_clock;

    explicit ReopenPolicy(std::chrono::milliseconds interval) : interval_(interval) {}

    // Marks the start of a try at bringing the link up, and gives its time.
    Clock::time_point beginTry();
    // The link went down, or a try failed, for this reason (empty: none
    // worth saying); it is said until a try succeeds.
    void wentDown(std::string cause) { cause_ = std::move(cause); }
    void cameUp() { cause_.clear(); }
    const std::string& cause() const { return cause_; }

    // For a link that is down: within the interval fails with "Link lost"
    // and the cause, trying nothing; after it runs `tryAgain`, whose
    // failure comes out as "Link lost" with its description.
    void reopen(const std::function<void()>& tryAgain);

private:
    std::chrono::milliseconds interval_;
    Clock::time_point lastTry_{};
    std::string cause_;
};

// Opens the stream by the deadline, or closes it and fails with "Cannot
// open" naming the port and the stream's reason.
void openOrFail(ByteStream& stream, const std::string& portName, ByteStream::Deadline deadline);

} // namespace stiromat::link
