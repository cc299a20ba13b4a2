// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace stiromat::firmata {

// The messages a board sends that the host reads, decoded from their bytes.
// Texts hold printable ASCII only; any other character arrives as '?'.
struct ProtocolVersion {
    int major = 0;
    int minor = 0;
    bool operator==(const ProtocolVersion&) const = default;
};

struct FirmwareName {
    int major = 0;
    int minor = 0;
    std::string name;
    bool operator==(const FirmwareName&) const = default;
};

// A reading of analog channel `channel` (A0 = 0), 0..1023 on an Uno.
struct AnalogReading {
    int channel = 0;
    int value = 0;
    bool operator==(const AnalogReading&) const = default;
};

// The levels of the input pins of one port of eight pins, bit 0 first.
struct DigitalPort {
    int port = 0;
    int bits = 0;
    bool operator==(const DigitalPort&) const = default;
};

struct StringMessage {
    std::string text;
    bool operator==(const StringMessage&) const = default;
};

// The answer to a pin state query: the pin's mode, and for a digital pin
// the level last written to it (for an input: whether its pull-up is on).
struct PinState {
    int pin = 0;
    int mode = 0;
    int state = 0;
    bool operator==(const PinState&) const = default;
};

// Any other message: its command byte, and for a sysex its id.
struct UnknownMessage {
    std::uint8_t command = 0;
    std::uint8_t sysexId = 0;
    bool operator==(const UnknownMessage&) const = default;
};

using Message = std::variant<ProtocolVersion, FirmwareName, AnalogReading, DigitalPort,
                             StringMessage, PinState, UnknownMessage>;

} // namespace stiromat::firmata
