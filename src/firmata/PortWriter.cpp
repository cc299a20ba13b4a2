// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/PortWriter.h"

#include <stdexcept>
#include <string>

namespace stiromat::firmata {

// Pins 0..23 pass; pin 13 is port 1, bit 5. Negative pins need their own test, since -1 / 8 would
// give port 0.
int PortWriter::portOf(int pin) {
    if (pin < 0 || pin >= Ports * PinsPerPort)
        throw std::out_of_range("no digital pin " + std::to_string(pin));
    return pin / PinsPerPort;
}

void PortWriter::clear() {
    levels_.fill(0);
}

Bytes PortWriter::write(const std::vector<int>& lows, const std::vector<int>& highs) {
    // The order matters: the second call restates levels the first has already lowered. A pin in
    // both lists ends high.
    Bytes bytes = restate(lows, false);
    const Bytes raising = restate(highs, true);
    bytes.insert(bytes.end(), raising.begin(), raising.end());
    return bytes;
}

Bytes PortWriter::restate(const std::vector<int>& pins, bool high) {
    std::array<bool, Ports> touched{};
    for (const int pin : pins) {
        const int port = portOf(pin);
        touched[port] = true;
        if (high)
            levels_[port] |= maskOf(pin);
        else
            levels_[port] &= ~maskOf(pin);
    }
    Bytes bytes;
    for (int port = 0; port < Ports; ++port) {
        // A touched port gets one message however many of its pins were named, even when no level
        // changed.
        if (!touched[port])
            continue;
        const Bytes message = digitalPortMessage(port, levels_[port]);
        bytes.insert(bytes.end(), message.begin(), message.end());
    }
    return bytes;
}

} // namespace stiromat::firmata
