// SPDX-License-Identifier: GPL-3.0-or-later
#include "peer/LoggableLine.h"

namespace stiromat::peer {

// Keeps printable ASCII, 32 to 126, and turns each other byte into one '?', so the text keeps its
// length.
std::string loggable(const protocol::LineReader::Line& line) {
    if (line.overlong)
        return "(overlong line)";
    std::string text = line.text;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    return text;
}

} // namespace stiromat::peer
