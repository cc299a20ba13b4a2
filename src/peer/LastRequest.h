// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocol/LineReader.h"

#include <chrono>

namespace stiromat::peer {

// When a session last showed that it still drives the brick: when its
// stream began, then whenever a whole request line came. Bytes that never
// make a line, a slow trickle or a line over the limit, do not count, so
// that they cannot keep a session's turn. Giving the turn away is the
// service's.
class LastRequest {
public:
    void began(std::chrono::milliseconds now) { at_ = now; }
    void heard(const protocol::LineReader::Line& line, std::chrono::milliseconds now) {
        if (!line.overlong)
            at_ = now;
    }
    std::chrono::milliseconds at() const { return at_; }

private:
    std::chrono::milliseconds at_{0};
};

} // namespace stiromat::peer
