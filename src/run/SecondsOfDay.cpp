// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/SecondsOfDay.h"

#include "base/ClockInterface.h"

namespace stiromat {

namespace {
// Turns clock readings into seconds since midnight and measures the time between two of them.
constexpr std::int32_t SecondsPerDay = 86400;
}

std::int32_t SecondsOfDay(ClockInterface& clock) {
    const TimeOfDay time = clock.now();
    return (static_cast<std::int32_t>(time.hour) * 60 + time.minute) * 60 + time.second;
}

std::int32_t secondsSince(std::int32_t startSeconds, std::int32_t nowSeconds) {
    // From 86390 to 5 the difference is -86385; % keeps the sign of its left operand, so a day is
    // added and 15 comes out.
    const std::int32_t difference = (nowSeconds - startSeconds) % SecondsPerDay;
    return difference < 0 ? difference + SecondsPerDay : difference;
}

} // namespace stiromat
