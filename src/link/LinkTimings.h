// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace stiromat::link {

// The bounds of waiting on a peer. Tests shorten them; the game keeps these.
struct LinkTimings {
    std::chrono::milliseconds reply{250};
    // A request's wait after a timeout, until the peer answers again.
    std::chrono::milliseconds fastFail{50};
    std::chrono::milliseconds open{250};
    // The least time between two tries at reopening a link that is down.
    std::chrono::milliseconds reopen{1000};
    // How long OpenLink greets again a peer that may be restarting because
    // its stream opened, as an Arduino does behind its bootloader.
    std::chrono::milliseconds peerStart{2500};
    // How long OpenLink waits for a Firmata board to say it speaks Firmata:
    // the stock sketch blinks its version for about two seconds after the
    // bootloader before it answers anything.
    std::chrono::milliseconds firmataStart{4000};
    // How long closing a link waits for the brick to take the stop it is
    // sent first: a brick that has fallen silent cannot hold the close up.
    std::chrono::milliseconds closing{250};
};

} // namespace stiromat::link
