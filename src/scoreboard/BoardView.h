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

// What the window and the page show: the best runs, and the latest run while
// it is highlighted, wherever it ranks.
struct BoardView {
    std::vector<BoardRow> top;
    std::optional<BoardRow> latest;
    std::size_t runs = 0;

    // Whether the latest run needs a line of its own below the best.
    bool latestBelowTop() const;

    bool operator==(const BoardView&) const = default;
};

} // namespace stiromat::scoreboard
