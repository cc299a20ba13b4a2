// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbers that "sent" and "senm" give for a sensor input's type and
// mode, as the link protocol's meanings table has them, and what a poll
// reads in a mode. The firmware, the Firmata backend and the simulated
// brick read them here; how a sensor gives its percentage is theirs.

namespace SensorCodes {

constexpr unsigned char TouchType = 1;
constexpr unsigned char LightType = 3;
constexpr unsigned char BooleanMode = 1;
constexpr unsigned char PercentMode = 4;
constexpr unsigned char MaxSlope = 31;

// A sensor's percentage as a poll reads it: in the boolean mode 1 from 50
// on, else 0; in any other mode, the unset one included, the percentage.
constexpr int readingInMode(int mode, int percent) {
    return mode == BooleanMode ? (percent >= 50 ? 1 : 0) : percent;
}

} // namespace SensorCodes
