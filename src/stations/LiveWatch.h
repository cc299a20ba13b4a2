// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stations/LiveMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace stiromat::stations {

// Follows the game's run for the audience from what the game shows, looked
// at now and then, and says what changed: the live run to send, or nothing
// when nothing did (so nothing at rest). A run goes from its start until
// the game keeps it (finished) or closes during it (stopped); the end is
// said once, and a run that ended says nothing more while the game still
// shows it (a congratulation open). Looking and sending are the caller's;
// the station's name is the publisher's to fill in.
class LiveWatch {
public:
    // What the game shows of its run: which run (counted by the game),
    // whether it goes on, and its name, seconds and points so far.
    struct Look {
        std::size_t run = 0;
        bool going = false;
        std::string name;
        std::int64_t seconds = 0;
        std::int64_t points = 0;
    };

    std::optional<LiveRun> look(const Look& now);
    // The game kept the run with these seconds and points.
    std::optional<LiveRun> finished(std::int64_t seconds, std::int64_t points);
    // The game closes.
    std::optional<LiveRun> stopped();

private:
    std::optional<LiveRun> ended(LiveRun::State state);

    std::size_t run_ = 0;
    // The last said of the run, while it is the game's latest.
    std::optional<LiveRun> said_;
};

} // namespace stiromat::stations
