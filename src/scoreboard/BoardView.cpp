// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardView.h"

#include "language/Catalogue.h"

#include <algorithm>

namespace stiromat::scoreboard {

bool BoardView::latestBelowTop() const {
    return latest &&
           std::none_of(top.begin(), top.end(), [](const BoardRow& row) { return row.latest; });
}

QString BoardView::sharedText() const {
    if (!shared)
        return {};
    if (shared->more == 1)
        return language::translate("BoardView", "1 more shares place %1").arg(shared->rank);
    return language::translate("BoardView", "%1 more share place %2")
        .arg(shared->more)
        .arg(shared->rank);
}

} // namespace stiromat::scoreboard
