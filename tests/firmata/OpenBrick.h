// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmata/BoardPins.h"
#include "firmata/FirmataBrick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace stiromat::firmata {

// A brick whose board told its version at time 0, and the pins of that
// board as the brick's bytes leave them.
class OpenBrick : public testing::Test {
protected:
    static inline const Bytes Version24{0xF9, 0x02, 0x04};

    OpenBrick() {
        brick_.open();
        board_.apply(brick_.receive(Version24, std::chrono::milliseconds(0)));
    }

    Bytes send(const std::string& text, std::chrono::milliseconds now = {}) {
        Bytes bytes = brick_.command(text, now).bytes;
        board_.apply(bytes);
        return bytes;
    }

    Bytes due(std::chrono::milliseconds now) {
        Bytes bytes = brick_.due(now);
        board_.apply(bytes);
        return bytes;
    }

    std::int32_t poll(int input) {
        return brick_.command("poll 9," + std::to_string(input), {}).value;
    }

    void report(const Bytes& bytes, std::chrono::milliseconds now = {}) {
        brick_.receive(bytes, now);
    }

    FirmataBrick brick_;
    BoardPins board_;
};

} // namespace stiromat::firmata
