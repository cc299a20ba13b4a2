#pragma once

#include "run/ClockInterface.h"

namespace stiromat {

// The local time of day from the system clock.
class LocalClock : public ClockInterface {
public:
    TimeOfDay now() override;
};

} // namespace stiromat
