// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stiromat::scoreboard::test {

// What one device can do to the page: open connections and say nothing on
// them, or send it what no browser would. Plain sockets, so that the
// device holds nothing in memory on the test's side to speak of.

// Connections that connect and then say nothing, until the object goes.
class IdleConnections {
public:
    IdleConnections(std::uint16_t port, std::size_t count);
    ~IdleConnections();
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;

    // How many the system has connected so far (the server may have closed
    // some since).
    std::size_t connected();

private:
    std::vector<int> sockets_;
};

// Sends `count` requests of every hostile kind, `atOnce` connections at a
// time: random bytes, odd methods and paths, headers up to 1 MiB, broken
// WebSocket upgrades, requests that never end, requests by the dozen; each
// connection is closed after `each` or once the server closed it.
void sendHostileRequests(std::uint16_t port, int count, int atOnce, std::chrono::milliseconds each);

// The soft limit on open descriptors set for one scope; what is started in
// it inherits it.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft);
    ~DescriptorLimit();
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    rlim_t soft() const;

private:
    rlimit saved_{};
};

long openDescriptors(int pid);

} // namespace stiromat::scoreboard::test
