// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/BoardTerminals.h"

#include <chrono>
#include <string>
#include <vector>

namespace stiromat::board {

// One change of an output, stamped with the emulated time since the board
// was powered on, which goes on through its resets: A, B and C as the
// model takes them, the buzzer sounding or falling silent. Turning it into a line of text is here
// too, for the hosts that log it.
struct BoardChange {
    enum class Part { A, B, C, Buzzer };

    std::chrono::nanoseconds at{0};
    Part part = Part::A;
    bool on = false;
    bool forward = true;

    bool operator==(const BoardChange&) const = default;
};

// The changes, stamped `at`, that take a board's outputs from `was` to
// `next`: A, B and C in turn, then the buzzer.
std::vector<BoardChange> changesBetween(const BoardOutputs& was, const BoardOutputs& next,
                                        std::chrono::nanoseconds at);

// An emulated time as the logs show it: "12.345 s".
std::string stamp(std::chrono::nanoseconds at);

// What a change says, without its time: the words, marked for the
// catalogue under "BoardChange", with %1 in the place of the output's name
// (A, B or C, the same in every language), and that name.
struct ChangeWords {
    const char* words;
    std::vector<std::string> values;
};
ChangeWords wordsOf(const BoardChange& change);

// In English: "12.345 s A on forwards", "12.400 s buzzer off".
std::string describe(const BoardChange& change);

} // namespace stiromat::board
