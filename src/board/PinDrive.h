// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/UnoPin.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace stiromat::board {

// What a pin does on its wire: drives it low or high, or listens, left
// floating or with its pull-up on.
enum class PinLevel { Low, High, Floating, PulledUp };

// Whether one Uno pin drives its wire high, read from the chip's registers.
// An output pin drives its port bit, except while a timer's compare unit
// owns it: in a PWM mode the waveform counts as high when its duty is above
// zero, in the other modes the pin holds the level of the last compare
// match. An input pin drives nothing, pulled up or not. Watching for
// register writes is the caller's; this names the registers to watch.
class PinDrive {
public:
    explicit PinDrive(unsigned char unoPinNumber);

    bool high(const std::uint8_t* data) const;
    PinLevel level(const std::uint8_t* data) const;
    const std::vector<std::uint16_t>& registers() const { return registers_; }

private:
    struct CompareUnit {
        int timer;
        bool channelA;
    };
    enum class UnitDrive { Digital, Low, High, LastMatch };

    UnitDrive unitDrive(const std::uint8_t* data) const;

    UnoPin pin_;
    std::optional<CompareUnit> unit_;
    std::vector<std::uint16_t> registers_;
};

} // namespace stiromat::board
