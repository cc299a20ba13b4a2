// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/RequestLine.h"

namespace stiromat::protocol {

// Builds the newline-terminated request text and steps its sequence number. For 7, "poll" and
// "9,1" the line is "7 poll 9,1"; with empty arguments the blank after the verb stays.
std::string requestLine(std::uint16_t seq, std::string_view verb, std::string_view arguments) {
    std::string line = std::to_string(seq);
    line += ' ';
    line += verb;
    line += ' ';
    line += arguments;
    line += '\n';
    return line;
}

std::uint16_t nextSeq(std::uint16_t seq) {
    return seq == 65535 ? std::uint16_t{1} : static_cast<std::uint16_t>(seq + 1);
}

} // namespace stiromat::protocol
