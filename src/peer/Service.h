// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stiromat::sim {

// One way of reaching brick-sim, a TCP port or a pseudo-terminal, as an
// event loop sees it: a descriptor to wait on, what to do when it is
// readable, and a step for the passing of time. Which loop waits, the plain
// poll loop or the window's, is left to the caller; every call comes from
// that one thread.
class Service {
public:
    virtual ~Service() = default;

    // The descriptor to wait on for reading now, or -1 while there is none.
    // It changes as clients come and go.
    virtual int watched() const = 0;
    // The watched descriptor is readable or hung up.
    virtual void readable() = 0;
    // Called about every StreamServer::IdleStep.
    virtual void idle() = 0;
};

} // namespace stiromat::sim
