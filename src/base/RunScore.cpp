// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/RunScore.h"

#include <cmath>

namespace stiromat {

double unroundedScore(double seconds, double points) {
    return (1000.0 - seconds) - points;
}

std::optional<std::int16_t> nearestInt16(double value) {
    // The default rounding mode rounds halves to even.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

} // namespace stiromat
