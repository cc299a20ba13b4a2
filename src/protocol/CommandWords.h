// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace stiromat::protocol {

// A command text taken apart: its word and its numbers ("senm 1,4,0" is
// "senm" with 1, 4 and 0). The form is strict: the word, one blank, then
// decimal numbers separated by commas, each with an optional minus, no plus
// and no blanks, within 32 bits. What the numbers mean is the brick's.
struct CommandWords {
    // What is wrong with a text of another form.
    enum class Fault { None, NoWord, BadNumbers };

    Fault fault = Fault::None;
    std::string_view word;
    std::vector<std::int32_t> numbers;
};

// The word points into `text`.
CommandWords splitCommand(std::string_view text);

} // namespace stiromat::protocol
