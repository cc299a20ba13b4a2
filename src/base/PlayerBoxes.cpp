// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/PlayerBoxes.h"

namespace stiromat {

namespace {

// A byte that goes on a character begun before it.
bool continues(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text)
        count += continues(byte) ? 0 : 1;
    return count;
}

std::string clipped(std::string text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (continues(text[at]))
            continue;
        if (seen == characters) {
            text.resize(at);
            break;
        }
        ++seen;
    }
    return text;
}

} // namespace stiromat
