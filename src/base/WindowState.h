// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/tarn.h"

#include <cstdint>
#include <memory>
#include <string>

namespace stiromat {

// The fields of the window that all routines share. They start at zero, the
// empty text and no library object, before Load runs.
struct WindowState {
    std::string PortName;
    std::int32_t RunStartSeconds = 0;
    std::int16_t PenaltyThreshold = 0;
    std::int16_t PreviousMotorSet = 0;
    std::unique_ptr<tarn> BrickLink;
};

} // namespace stiromat
