// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stiromat::protocol {

// Cuts a byte stream into the protocol's lines, whatever chunks the bytes
// arrive in. A line ends at LF; a CR right before it is dropped. A line
// longer than the limit is kept from growing: it comes out once, as
// overlong and without its text, when its LF arrives. What a line means is
// left to the caller.
class LineReader {
public:
    // The most bytes a line may hold before its LF.
    static constexpr std::size_t MaxLineLength = 200;

    struct Line {
        std::string text;
        bool overlong = false;
    };

    // Takes the next bytes; complete lines go to the back of lines.
    void feed(std::string_view bytes, std::vector<Line>& lines);
    // Forgets a line begun but not ended, as when the stream starts anew.
    void reset();

private:
    std::string pending_;
    bool overlong_ = false;
};

} // namespace stiromat::protocol
