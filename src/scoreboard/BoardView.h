// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::scoreboard {

// One line of the board: a place, a name and a score, nothing else of the
// player.
struct BoardRow {
    int rank = 0;
    std::string name;
    int score = 0;
    // The latest run, while it is highlighted.
    bool latest = false;

    bool operator==(const BoardRow&) const = default;
};

// A station of the event, when the runs come from a broker: its name, set
// by the organiser, whether it is on line, and how many runs it sent.
struct StationRow {
    std::string name;
    bool online = false;
    std::size_t runs = 0;

    bool operator==(const StationRow&) const = default;
};

// What the window and the page show: the best runs, and the latest run while
// it is highlighted, wherever it ranks; with a broker, the stations and how
// many messages were ignored.
struct BoardView {
    std::vector<BoardRow> top;
    std::optional<BoardRow> latest;
    std::size_t runs = 0;
    std::vector<StationRow> stations;
    std::size_t ignored = 0;

    // Whether the latest run needs a line of its own below the best.
    bool latestBelowTop() const;

    bool operator==(const BoardView&) const = default;
};

} // namespace stiromat::scoreboard
