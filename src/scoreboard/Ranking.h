// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <vector>

namespace stiromat::scoreboard {

// A run with its place in the event.
struct RankedRun {
    int rank = 0;
    event::Run run;
};

// Ranks runs best first: the higher score first; runs with equal scores
// share a rank (1, 2, 2, 4) and stand in the order they finished, earliest
// first. Where runs come from is the caller's.
std::vector<RankedRun> rankRuns(std::vector<event::Run> runs);

} // namespace stiromat::scoreboard
