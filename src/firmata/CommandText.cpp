// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/CommandText.h"

#include <charconv>

namespace stiromat::firmata {

namespace {

// A description quotes the text, but never a long one or one with bytes
// that would garble the line it is shown in.
constexpr std::size_t MaxShownLength = 40;

std::string shownText(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, MaxShownLength))
        shown.push_back(c >= 32 && c <= 126 ? c : '?');
    if (text.size() > MaxShownLength)
        shown += "...";
    return shown;
}

bool decimal(std::string_view field, std::int32_t& value) {
    if (field.empty() || field.front() == '+')
        return false;
    const auto end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

CommandText::CommandText(std::string_view text) : shown_(shownText(text)) {
    const auto blank = text.find(' ');
    if (blank == std::string_view::npos || blank == 0)
        throw refusal("not a word and numbers");
    word_ = std::string(text.substr(0, blank));
    std::string_view rest = text.substr(blank + 1);
    while (true) {
        const auto comma = rest.find(',');
        std::int32_t value = 0;
        if (!decimal(rest.substr(0, comma), value))
            throw refusal("not a list of decimal numbers");
        numbers_.push_back(value);
        if (comma == std::string_view::npos)
            return;
        rest.remove_prefix(comma + 1);
    }
}

void CommandText::expectCount(std::size_t count) const {
    if (numbers_.size() != count)
        throw refusal("needs " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
}

std::int32_t CommandText::number(std::size_t index, std::int32_t min, std::int32_t max,
                                 const char* reason) const {
    const std::int32_t value = numbers_.at(index);
    if (value < min || value > max)
        throw refusal(reason);
    return value;
}

RefusedRequest CommandText::refusal(std::string_view reason) const {
    return RefusedRequest("Invalid command text \"" + shown_ + "\": " + std::string(reason));
}

} // namespace stiromat::firmata
