// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace stiromat {

class ClockInterface;

// Seconds since midnight of one reading of the local time, 0..86399.
std::int32_t SecondsOfDay(ClockInterface& clock);

// Seconds from a start to now, both seconds of the day. A run that passes
// midnight still counts its true seconds instead of going negative.
std::int32_t secondsSince(std::int32_t startSeconds, std::int32_t nowSeconds);

} // namespace stiromat
