// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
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

// A run going on now at a station, as the station shows it live: its
// station, the player's name, the seconds and points so far, and how it
// ended once it has.
struct DrivingRow {
    enum class State { Driving, Finished, Stopped };

    std::string station;
    std::string name;
    std::int64_t seconds = 0;
    std::int64_t points = 0;
    State state = State::Driving;

    // What the line says beside the name, "42 s · 20 points" and how the
    // run ended, in the language spoken.
    QString figuresText() const;

    bool operator==(const DrivingRow&) const = default;
};

// The runs that share the last place among the best without a line there:
// which place, and how many more. They are counted rather than shown, so
// that the board keeps its lines however many share a place.
struct SharedPlace {
    int rank = 0;
    std::size_t more = 0;

    bool operator==(const SharedPlace&) const = default;
};

// What the window and the page show: the best runs, how many more share
// the last place of them, and the latest run while it is highlighted,
// wherever it ranks; with a broker, the runs going on now (by station),
// the stations and how many messages were ignored.
struct BoardView {
    std::vector<BoardRow> top;
    std::optional<SharedPlace> shared;
    std::optional<BoardRow> latest;
    std::size_t runs = 0;
    std::vector<DrivingRow> driving;
    std::vector<StationRow> stations;
    std::size_t ignored = 0;
    // The latest run's id while it is highlighted, for the code of its own
    // page; never shown, nor on the page or in /scores.json.
    std::string latestRunId;

    // Whether the latest run needs a line of its own below the best.
    bool latestBelowTop() const;
    // What the board says of the runs that share the last place without a
    // line, "3 more share place 10", in the language spoken; empty without.
    QString sharedText() const;

    bool operator==(const BoardView&) const = default;
};

} // namespace stiromat::scoreboard
