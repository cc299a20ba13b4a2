// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/CommandWords.h"

#include <charconv>

namespace stiromat::protocol {

namespace {

// The whole field must be used up, so "12a" fails on its rest, and 2147483648 fails as out of
// range.
bool decimal(std::string_view field, std::int32_t& value) {
    if (field.empty() || field.front() == '+')
        return false;
    const auto end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

CommandWords splitCommand(std::string_view text) {
    CommandWords words;
    const auto blank = text.find(' ');
    // A text without a blank, such as "senm", ends here too: at least one number is required.
    if (blank == std::string_view::npos || blank == 0) {
        words.fault = CommandWords::Fault::NoWord;
        return words;
    }
    words.word = text.substr(0, blank);
    std::string_view rest = text.substr(blank + 1);
    while (true) {
        const auto comma = rest.find(',');
        std::int32_t value = 0;
        // For "1,4,0" the rounds take 1, 4 and 0, the last one finding no comma. A trailing comma
        // leaves an empty field, which is a fault. The word stays set even then.
        if (!decimal(rest.substr(0, comma), value)) {
            words.fault = CommandWords::Fault::BadNumbers;
            words.numbers.clear();
            return words;
        }
        words.numbers.push_back(value);
        if (comma == std::string_view::npos)
            return words;
        rest.remove_prefix(comma + 1);
    }
}

} // namespace stiromat::protocol
