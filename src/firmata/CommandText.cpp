// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/CommandText.h"

#include "protocol/CommandWords.h"

#include <utility>

namespace stiromat::firmata {

namespace {

// A description quotes the text, but never a long one or one with bytes
// that would garble the line it is shown in.
constexpr std::size_t MaxShownLength = 40;

// Works byte by byte: printable ASCII stays and any other byte becomes a question mark, so a
// two-byte UTF-8 letter shows as two. A text of 41 characters shows its first 40 and three dots.
std::string shownText(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, MaxShownLength))
        shown.push_back(c >= 32 && c <= 126 ? c : '?');
    if (text.size() > MaxShownLength)
        shown += "...";
    return shown;
}

} // namespace

// shown_ is set before the text is split, because refusal() quotes it and is already needed in
// this body.
CommandText::CommandText(std::string_view text) : shown_(shownText(text)) {
    protocol::CommandWords words = protocol::splitCommand(text);
    switch (words.fault) {
    case protocol::CommandWords::Fault::NoWord:
        throw refusal("not a word and numbers");
    case protocol::CommandWords::Fault::BadNumbers:
        throw refusal("not a list of decimal numbers");
    case protocol::CommandWords::Fault::None:
        break;
    }
    word_ = std::string(words.word);
    numbers_ = std::move(words.numbers);
}

void CommandText::expectCount(std::size_t count) const {
    if (numbers_.size() != count)
        throw refusal("needs " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
}

// Both bounds are allowed. Call expectCount() first: an index past the end makes at() throw
// std::out_of_range, not a RefusedRequest.
std::int32_t CommandText::number(std::size_t index, std::int32_t min, std::int32_t max,
                                 const char* reason) const {
    const std::int32_t value = numbers_.at(index);
    if (value < min || value > max)
        throw refusal(reason);
    return value;
}

// Returns the refusal for the caller to throw, so a caller can add its own checks with the same
// wording.
RefusedRequest CommandText::refusal(std::string_view reason) const {
    return RefusedRequest("Invalid command text \"" + shown_ + "\": " + std::string(reason));
}

} // namespace stiromat::firmata
