// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <chrono>
#include <cstddef>

namespace stiromat::scoreboard {

// How much the page's connections may take of the computer, so that no
// number of them, from phones or from anything posing as one, can starve the
// board of descriptors (its broker link and its record need them too) or
// of memory. Each is a bound on one thing a client can hold.
struct ConnectionLimits {
    // Connections at once, open pages included; never more than half of
    // the descriptors the process may open.
    std::size_t most = 400;
    // From connecting, or from its first byte after an answer, until its
    // request is whole: a phone needs a fraction of a second.
    std::chrono::milliseconds request{std::chrono::seconds(10)};
    // An answered connection that asks nothing more: a browser asks for the
    // page's parts at once, and opens the live board on a connection of its
    // own.
    std::chrono::milliseconds idle{std::chrono::seconds(5)};
    // A request for the page is a few hundred bytes; one that grows beyond
    // this is not read on, and its connection is closed.
    qint64 largestRequest = 64 * 1024;
};

} // namespace stiromat::scoreboard
