// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/BoardChange.h"
#include "board/BoardTerminals.h"
#include "board/PinDrive.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct avr_t;
struct avr_irq_t;

namespace stiromat::board {

// Follows what the brick's output pins drive, as the pin table wires them:
// it looks again after every write to a register that can change one of
// them, and notes each change with its emulated time. A wheel turns while
// its enable is driven and its two direction pins differ, forwards while
// the forward pin is high; equal direction pins brake it. The buzzer is a
// tone, a square wave: it sounds while its pin changed within BuzzerHold.
// The log is bounded; when it is not taken, the oldest changes go. Running
// the chip is the Board's.
class OutputWatch {
public:
    static constexpr std::chrono::milliseconds BuzzerHold{20};
    static constexpr std::size_t ChangeCapacity = 4096;

    explicit OutputWatch(avr_t* avr);
    ~OutputWatch();
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

    const BoardOutputs& outputs() const { return outputs_; }
    std::vector<BoardChange> takeChanges();
    // The chip was reset: its registers changed without writes, and every
    // cycle timer was cleared.
    void afterReset();

private:
    struct Wheel {
        PinDrive enable, forward, backward;
    };

    static void written(avr_irq_t* irq, std::uint32_t value, void* param);
    static std::uint64_t quiet(avr_t* avr, std::uint64_t when, void* param);

    void update();
    void armQuiet();
    void publish(const BoardOutputs& next, std::uint64_t cycle);

    avr_t* avr_;
    Wheel right_;
    Wheel left_;
    PinDrive lamp_;
    PinDrive buzzer_;
    std::vector<avr_irq_t*> watched_;
    BoardOutputs outputs_;
    bool buzzerLevel_ = false;
    std::uint64_t lastBuzzerEdge_ = 0;
    std::deque<BoardChange> changes_;
};

} // namespace stiromat::board
