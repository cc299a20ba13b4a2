// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/BoardView.h"

#include "language/Catalogue.h"

#include <algorithm>

namespace stiromat::scoreboard {

// Answers what the board derives from its data: whether the latest run is missing from the best,
// and the words for shared places and for runs going on. The words are put together at each call
// from the catalogue, so nothing here is stored.
bool BoardView::latestBelowTop() const {
    return latest &&
           std::none_of(top.begin(), top.end(), [](const BoardRow& row) { return row.latest; });
}

QString BoardView::sharedText() const {
    if (!shared)
        return {};
    if (shared->more == 1)
        return language::translate("BoardView", "1 more shares place %1").arg(shared->rank);
    // With 3 more at place 10, the first arg fills %1 with 3 and the second %2 with 10.
    return language::translate("BoardView", "%1 more share place %2")
        .arg(shared->more)
        .arg(shared->rank);
}

QString DrivingRow::figuresText() const {
    const QString time = language::translate("BoardView", "%1 s").arg(seconds);
    // Only exactly 1 takes the singular; 0 says "0 points".
    const QString penalty = points == 1 ? language::translate("BoardView", "1 point")
                                        : language::translate("BoardView", "%1 points").arg(points);
    QString text = time + QStringLiteral(" · ") + penalty;
    if (state == State::Finished)
        text += QStringLiteral(" · ") + language::translate("BoardView", "finished");
    else if (state == State::Stopped)
        text += QStringLiteral(" · ") + language::translate("BoardView", "stopped");
    return text;
}

} // namespace stiromat::scoreboard
