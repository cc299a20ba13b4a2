// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/StreamPeer.h"

#include <chrono>
#include <vector>

namespace stiromat::peer {

// One way of reaching brick-sim, a TCP port or a pseudo-terminal, as an
// event loop sees it: the descriptors to wait on, what to do when one is
// readable, and a step for the passing of time. Which loop waits, the plain
// poll loop or the window's, is left to the caller; every call comes from
// that one thread.
class Service {
public:
    virtual ~Service() = default;

    // The descriptors to wait on for reading now; they change as clients
    // come and go.
    virtual std::vector<int> watched() const = 0;
    // A watched descriptor is readable or hung up.
    virtual void readable(int fd) = 0;
    // Called about every idleInterval().
    virtual void idle() = 0;
    virtual std::chrono::milliseconds idleInterval() const { return StreamPeer::IdleStep; }
};

} // namespace stiromat::peer
