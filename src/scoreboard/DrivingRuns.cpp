// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/DrivingRuns.h"

namespace stiromat::scoreboard {

namespace {

// Keeps one live line per station together with the time it was last heard, and works out from
// that time alone whether the line still stands. take stores the newest word of a station, drop
// removes its line at once. rows and nextEnd compare endOf with the caller's now, so a line is
// gone from the very instant it ends.
DrivingRow::State stateOf(stations::LiveRun::State state) {
    switch (state) {
    case stations::LiveRun::State::Finished:
        return DrivingRow::State::Finished;
    case stations::LiveRun::State::Stopped:
        return DrivingRow::State::Stopped;
    case stations::LiveRun::State::Driving:
        break;
    }
    return DrivingRow::State::Driving;
}

} // namespace

void DrivingRuns::take(const stations::LiveRun& run, Time now) {
    // Ended lines are erased here, while rows and nextEnd are const and merely skip them.
    std::erase_if(lines_, [now](const auto& entry) { return endOf(entry.second) <= now; });
    lines_[run.station] = {{run.station, run.name, run.seconds, run.points, stateOf(run.state)},
                           now};
}

void DrivingRuns::drop(const std::string& station) {
    lines_.erase(station);
}

std::vector<DrivingRow> DrivingRuns::rows(Time now) const {
    std::vector<DrivingRow> rows;
    for (const auto& [station, line] : lines_)
        if (now < endOf(line))
            rows.push_back(line.row);
    return rows;
}

std::optional<DrivingRuns::Time> DrivingRuns::nextEnd(Time now) const {
    std::optional<Time> next;
    for (const auto& [station, line] : lines_)
        if (const Time end = endOf(line); now < end && (!next || end < *next))
            next = end;
    return next;
}

DrivingRuns::Time DrivingRuns::endOf(const Line& line) {
    // Heard at 12:00:00, a line ends at 12:00:10 while driving, at 12:00:05 once finished or
    // stopped.
    return line.heard + (line.row.state == DrivingRow::State::Driving ? Silence : Linger);
}

} // namespace stiromat::scoreboard
