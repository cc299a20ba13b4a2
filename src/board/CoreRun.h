// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

struct avr_t;

namespace stiromat::board {

// Whether simavr's core carries the firmware on in its present state:
// running, or sleeping until an interrupt. In every other state (done,
// crashed, stopped or stepped for a debugger, not yet set up) no cycle
// passes however often it is told to run.
bool coreRuns(const avr_t& avr);

// Runs the core until its cycle count reaches end, or until it no longer
// runs, whichever comes first; a sleeping core lands on end exactly rather
// than on its next wake-up. True while it still runs. Which firmware it
// runs, and what it drives, are the Board's.
bool runCoreUntil(avr_t& avr, std::uint64_t end);

} // namespace stiromat::board
