// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/BoardView.h"
#include "stations/LiveMessage.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::scoreboard {

// The runs going on now at the event's stations, as each station shows
// them live, one line a station: from its first word until Linger after
// its run ended, until the station goes off line, or once it has been
// silent for Silence during a run (a station says its seconds every second
// while it drives, so a lost end or a link gone quiet ends the line too).
// Hearing the stations and showing the lines are left to others.
class DrivingRuns {
public:
    using Time = std::chrono::system_clock::time_point;
    static constexpr std::chrono::seconds Linger{5};
    static constexpr std::chrono::seconds Silence{10};

    void take(const stations::LiveRun& run, Time now);
    // The station went off line.
    void drop(const std::string& station);
    // The lines standing now, by station.
    std::vector<DrivingRow> rows(Time now) const;
    // When the next line goes, so that the board looks again then.
    std::optional<Time> nextEnd(Time now) const;

private:
    struct Line {
        DrivingRow row;
        Time heard;
    };
    static Time endOf(const Line& line);

    std::map<std::string, Line> lines_;
};

} // namespace stiromat::scoreboard
