// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace stiromat::sim {

// Milliseconds of the steady clock, the time base of the simulated brick and
// its world, wherever they run: in the game's process or in brick-sim.
inline std::chrono::milliseconds steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace stiromat::sim
