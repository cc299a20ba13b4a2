// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers that "sent" and "senm" give for a sensor input's type and
// mode, as the link protocol's meanings table has them. The firmware, the
// Firmata backend and the simulated brick read them here; what a mode does
// is theirs.

namespace SensorCodes {

constexpr unsigned char TouchType = 1;
constexpr unsigned char LightType = 3;
constexpr unsigned char BooleanMode = 1;
constexpr unsigned char PercentMode = 4;
constexpr unsigned char MaxSlope = 31;

} // namespace SensorCodes
