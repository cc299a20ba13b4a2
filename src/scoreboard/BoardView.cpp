// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardView.h"

#include <algorithm>

namespace stiromat::scoreboard {

bool BoardView::latestBelowTop() const {
    return latest &&
           std::none_of(top.begin(), top.end(), [](const BoardRow& row) { return row.latest; });
}

} // namespace stiromat::scoreboard
