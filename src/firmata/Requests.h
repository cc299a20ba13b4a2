// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace stiromat::firmata {

using Bytes = std::vector<std::uint8_t>;

// The pin modes of the pin mode message.
namespace PinMode {
inline constexpr int Input = 0;
inline constexpr int Output = 1;
inline constexpr int Analog = 2;
inline constexpr int Pwm = 3;
} // namespace PinMode

// The bytes of the messages a host sends to a Firmata board. Values wider
// than seven bits go LSB first. An argument out of a message's range throws
// std::out_of_range: callers pass the board's own pin numbers, so it is a
// fault of the caller, not of the board.
Bytes versionQuery();
Bytes firmwareQuery();
Bytes systemReset();
Bytes setPinMode(int pin, int mode);
// Writes all eight pins of a port at once, bit 0 first.
Bytes digitalPortMessage(int port, int bits);
// Pins 0 to 15; a PWM pin takes 0..255 on an Uno.
Bytes analogWrite(int pin, int value);
Bytes reportAnalog(int channel, bool on);
Bytes reportDigital(int port, bool on);
Bytes samplingInterval(int milliseconds);

} // namespace stiromat::firmata
