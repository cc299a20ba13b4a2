// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/CoreRun.h"

#include <sim_avr.h>
#include <sim_cycle_timers.h>

namespace stiromat::board {

namespace {

std::uint64_t deadline(avr_t*, std::uint64_t, void*) {
    return 0;
}

} // namespace

bool coreRuns(const avr_t& avr) {
    return avr.state == cpu_Running || avr.state == cpu_Sleeping;
}

bool runCoreUntil(avr_t& avr, std::uint64_t end) {
    if (!coreRuns(avr))
        return false;
    if (avr.cycle >= end)
        return true;
    // A sleeping core jumps from one cycle timer to the next; this one
    // makes it land on the end.
    avr_cycle_timer_register(&avr, end - avr.cycle, &deadline, nullptr);
    while (avr.cycle < end && coreRuns(avr))
        avr_run(&avr);
    avr_cycle_timer_cancel(&avr, &deadline, nullptr);
    return coreRuns(avr);
}

} // namespace stiromat::board
