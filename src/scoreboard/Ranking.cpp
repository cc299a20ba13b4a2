// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/Ranking.h"

#include <algorithm>
#include <tuple>

namespace stiromat::scoreboard {

std::vector<RankedRun> rankRuns(std::vector<event::Run> runs) {
    // Finish times are UTC in one ISO 8601 form, so their texts sort as the
    // times do; the run id keeps the order the same on every look.
    std::sort(runs.begin(), runs.end(), [](const event::Run& a, const event::Run& b) {
        return std::tie(b.score, a.finished, a.runId) < std::tie(a.score, b.finished, b.runId);
    });
    std::vector<RankedRun> ranked;
    ranked.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool tied = i > 0 && runs[i].score == ranked.back().run.score;
        const int rank = tied ? ranked.back().rank : static_cast<int>(i) + 1;
        ranked.push_back({rank, std::move(runs[i])});
    }
    return ranked;
}

} // namespace stiromat::scoreboard
