// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ClockInterface.h"

namespace stiromat {

// The local time of day from the system clock.
class LocalClock : public ClockInterface {
public:
    TimeOfDay now() override;
};

} // namespace stiromat
