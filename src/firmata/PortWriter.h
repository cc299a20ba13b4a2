// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmata/Requests.h"

#include <array>
#include <cstdint>
#include <vector>

namespace stiromat::firmata {

// The levels the host has written to the board's digital pins, and the
// port messages that change them. Protocol 2.4 writes eight pins at a time,
// so every message restates the other pins of its port. All lowered pins go
// out before any raised one: two pins that must never be high together
// (the two direction inputs of one bridge channel) are never both high,
// not even between two messages. For an input pin the level is its pull-up.
class PortWriter {
public:
    static constexpr int Ports = 3;
    static constexpr int PinsPerPort = 8;

    // The port of a digital pin (std::out_of_range past the last port), and
    // the pin's bit within it.
    static int portOf(int pin);
    static int maskOf(int pin) { return 1 << (pin % PinsPerPort); }

    // Every pin low.
    void clear();
    // Sets the pins; gives the messages that restate each port touched,
    // first those for `lows`, then those for `highs`.
    Bytes write(const std::vector<int>& lows, const std::vector<int>& highs);

private:
    Bytes restate(const std::vector<int>& pins, bool high);

    std::array<int, Ports> levels_{};
};

} // namespace stiromat::firmata
