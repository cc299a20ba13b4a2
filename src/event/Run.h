// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace stiromat::event {

// One finished run as the event record keeps it: who drove, from where,
// how it went and when it ended. The texts are as the player typed them.
struct Run {
    // A version 4 UUID in its 36-character text form, unique across every
    // station and day.
    std::string runId;
    std::string station;
    std::string name;
    std::string streetAndNumber;
    std::string postcodeAndTown;
    std::int64_t seconds = 0;
    std::int64_t points = 0;
    int score = 0;
    // UTC, ISO 8601 with milliseconds: 2024-05-04T09:30:12.345Z.
    std::string finished;

    bool operator==(const Run&) const = default;
};

} // namespace stiromat::event
