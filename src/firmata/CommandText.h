// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmata/RefusedRequest.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stiromat::firmata {

// A command text as the Firmata brick takes it: its word and numbers as
// protocol::splitCommand gives them, and refusals that quote the text.
// What the numbers mean is the brick's.
class CommandText {
public:
    // Throws RefusedRequest for a text of any other form.
    explicit CommandText(std::string_view text);

    const std::string& word() const { return word_; }
    const std::vector<std::int32_t>& numbers() const { return numbers_; }

    // Throws RefusedRequest unless the text holds `count` numbers.
    void expectCount(std::size_t count) const;
    // Throws RefusedRequest with `reason` unless number `index` lies in
    // min..max.
    std::int32_t number(std::size_t index, std::int32_t min, std::int32_t max,
                        const char* reason) const;
    // A refusal of this text for `reason`.
    RefusedRequest refusal(std::string_view reason) const;

private:
    std::string shown_;
    std::string word_;
    std::vector<std::int32_t> numbers_;
};

} // namespace stiromat::firmata
