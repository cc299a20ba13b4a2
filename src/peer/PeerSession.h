// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/Simulator.h"

#include <chrono>
#include <string>
#include <string_view>

namespace stiromat::peer {

// The brick's side of the link protocol: reads one request line and gives
// the reply line for it, answering hello itself and everything else through
// the simulated brick, whose watchdog counts the requests carried out, the
// hellos too. Moving bytes and cutting lines is the server's.
class PeerSession {
public:
    static constexpr int ProtocolVersion = 1;

    explicit PeerSession(sim::Simulator& simulator);

    // The reply, LF included, to a request line given without its LF. A
    // line that carries no usable sequence number gets a comment instead,
    // since no reply could be matched to it; a comment line gets nothing.
    std::string answer(std::string_view line, std::chrono::milliseconds now);

    // The comment sent for a line over the limit, which is dropped unread.
    static std::string overlongNotice();

private:
    std::int32_t perform(std::string_view verb, std::string_view arguments,
                         std::chrono::milliseconds now);

    sim::Simulator& simulator_;
};

} // namespace stiromat::peer
