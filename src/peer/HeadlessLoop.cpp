// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/HeadlessLoop.h"

#include "sim/SteadyClock.h"

#include <algorithm>
#include <poll.h>
#include <vector>

namespace stiromat::peer {

// Waits in poll for the service's descriptors or the next idle step, whichever comes first, and
// hands each ready descriptor back to the service.
void serveHeadless(Service& service) {
    const std::chrono::milliseconds step = service.idleInterval();
    auto nextIdle = sim::steadyMilliseconds() + step;
    std::vector<pollfd> watched;
    while (true) {
        watched.clear();
        for (const int fd : service.watched())
            watched.push_back({fd, POLLIN, 0});
        // Held at zero or above because poll takes a negative timeout as no limit, and an overdue
        // idle step could then wait forever.
        const auto wait =
            std::max(nextIdle - sim::steadyMilliseconds(), std::chrono::milliseconds(0));
        if (::poll(watched.data(), watched.size(), static_cast<int>(wait.count())) > 0)
            for (const pollfd& one : watched)
                if (one.revents != 0)
                    service.readable(one.fd);
        if (sim::steadyMilliseconds() >= nextIdle) {
            service.idle();
            nextIdle = sim::steadyMilliseconds() + step;
        }
    }
}

} // namespace stiromat::peer
