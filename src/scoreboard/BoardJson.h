// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/BoardView.h"

#include <QByteArray>

namespace stiromat::scoreboard {

// The board as JSON for the page and for other tools, names and scores
// only:
//   {"top": [{"rank": 1, "name": "…", "score": 987, "latest": false}, …],
//    "shared": {"rank": 10, "more": 3, "text": "3 more share place 10"} or null,
//    "latest": {"rank": 14, "name": "…", "score": 512} or null,
//    "runs": 42,
//    "driving": [{"station": "hall-1", "name": "…", "seconds": 42, "points": 20,
//                 "state": "driving", "text": "42 s · 20 points"}, …]}
// "shared" counts the runs that share the last place of "top" without a
// line there, "text" saying so in the language the program speaks;
// "latest" is the latest run while it is highlighted, wherever it ranks;
// "driving" holds the runs going on now, by station, a state of "driving",
// "finished" or "stopped", and "text" their figures in words. With a
// broker, "stations" and "ignored" say how its stations stand.
QByteArray boardJson(const BoardView& view);

} // namespace stiromat::scoreboard
