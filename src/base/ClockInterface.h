// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stiromat {

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local time of day, hour, minute and second from one reading.
class ClockInterface {
public:
    virtual ~ClockInterface() = default;
    virtual TimeOfDay now() = 0;
};

} // namespace stiromat
