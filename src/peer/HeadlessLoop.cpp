// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/HeadlessLoop.h"

#include "peer/StreamServer.h"
#include "sim/SteadyClock.h"

#include <algorithm>
#include <poll.h>

namespace stiromat::sim {

void serveHeadless(Service& service) {
    auto nextIdle = steadyMilliseconds() + StreamServer::IdleStep;
    while (true) {
        // poll skips a negative descriptor, so this also just waits.
        pollfd watched{service.watched(), POLLIN, 0};
        const auto wait = std::max(nextIdle - steadyMilliseconds(), std::chrono::milliseconds(0));
        if (::poll(&watched, 1, static_cast<int>(wait.count())) > 0 && watched.revents != 0)
            service.readable();
        if (steadyMilliseconds() >= nextIdle) {
            service.idle();
            nextIdle = steadyMilliseconds() + StreamServer::IdleStep;
        }
    }
}

} // namespace stiromat::sim
