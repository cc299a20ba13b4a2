// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"
#include "scoreboard/BoardView.h"
#include "scoreboard/Ranking.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace stiromat::scoreboard {

// The event's board: every run it has been given, each once by its run id,
// ranked, and which run is the latest. It takes runs from any source (a
// record file, a broker) and keeps no address; reading the sources and
// showing the board are left to others.
//
// The latest run is highlighted for HighlightTime after the board first saw
// it. Runs already there at the first look count as seen when they
// finished, so a board started anew highlights only a run that has just
// finished.
class Board {
public:
    using Time = std::chrono::system_clock::time_point;
    static constexpr std::chrono::seconds HighlightTime{30};

    explicit Board(std::size_t top);

    // Takes the runs a source holds; those already known are kept as they
    // were. True when any run was new.
    bool merge(const std::vector<event::Run>& runs, Time now);

    BoardView view(Time now) const;
    // When the highlight ends, so that the board is looked at again then;
    // nothing while no run is highlighted.
    std::optional<Time> highlightEnds(Time now) const;
    std::size_t size() const { return ranked_.size(); }
    // Every run, best first, with its place now.
    const std::vector<RankedRun>& ranked() const { return ranked_; }

private:
    std::size_t top_;
    bool looked_ = false;
    std::unordered_set<std::string> known_;
    std::vector<RankedRun> ranked_;
    std::string latestId_;
    Time latestSeen_{};
};

} // namespace stiromat::scoreboard
