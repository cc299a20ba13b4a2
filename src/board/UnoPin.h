// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/Mega328p.h"

#include <cstddef>
#include <cstdint>

namespace stiromat::board {

// Where an Arduino Uno pin number (0..19, A0 being 14) sits on the chip: its
// port and bit, and the three registers of that port. What the pin does is
// the firmware's and the wiring's.
struct UnoPin {
    char port;
    std::uint8_t bit;

    std::uint8_t mask() const { return static_cast<std::uint8_t>(1u << bit); }
    std::uint16_t pinRegister() const { return base(); }
    std::uint16_t ddrRegister() const { return static_cast<std::uint16_t>(base() + 1); }
    std::uint16_t portRegister() const { return static_cast<std::uint16_t>(base() + 2); }

private:
    std::uint16_t base() const {
        return port == 'B' ? mega328p::PinB : port == 'C' ? mega328p::PinC : mega328p::PinD;
    }
};

// Pins 0..13 and A0..A5.
inline constexpr std::size_t UnoPinCount = 20;

constexpr UnoPin unoPin(unsigned char number) {
    if (number < 8)
        return {'D', number};
    if (number < 14)
        return {'B', static_cast<std::uint8_t>(number - 8)};
    return {'C', static_cast<std::uint8_t>(number - 14)};
}

} // namespace stiromat::board
