// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace stiromat {

// A run's score as the game counts it at the finish: 1000 minus seconds
// minus points, rounded to the nearest 16-bit whole number, halves to even.
// Anyone who checks a score (a scoreboard reading another station's run)
// counts with these, so that both sides round alike.
double unroundedScore(double seconds, double points);

// The nearest 16-bit whole number, halves to even; nothing outside
// -32768..32767 (where the game fails with an overflow).
std::optional<std::int16_t> nearestInt16(double value);

inline std::optional<std::int16_t> runScore(double seconds, double points) {
    return nearestInt16(unroundedScore(seconds, points));
}

} // namespace stiromat
