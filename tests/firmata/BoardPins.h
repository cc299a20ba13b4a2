// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmata/MessageDecoder.h"
#include "firmata/Requests.h"

#include <array>

namespace stiromat::firmata {

// The pins of a board as a host's port messages and analog writes leave
// them, the way a Firmata board applies them: a port message writes all its
// pins at once. After every message it checks that no bridge channel has
// both direction inputs high. It knows nothing of pin modes.
class BoardPins {
public:
    void apply(const Bytes& bytes);

    bool high(int pin) const;
    int pwm(int pin) const;
    bool everBothHigh() const { return everBothHigh_; }

private:
    MessageDecoder decoder_;
    std::array<int, 3> ports_{};
    std::array<int, 16> pwm_{};
    bool everBothHigh_ = false;
};

} // namespace stiromat::firmata
