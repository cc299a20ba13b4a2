// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "protocol/LineReader.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace stiromat::protocol {

// One line from the brick as the library reads it.
struct Reply {
    enum class Kind { Ok, Err, Bad };

    Kind kind = Kind::Bad;
    std::uint16_t seq = 0;
    // The value of an ok (0 when it has none), the code of an err.
    std::int32_t number = 0;
    std::string description;
};

// Reads the brick's replies from a byte stream fed in arbitrary chunks:
// "<seq> ok", "<seq> ok <value>" and "<seq> err <code> <description>".
// Comments are skipped; any other line, an overlong one included, comes out
// as a bad reply, and a run of them as one. Memory stays bounded by the line limit and by what the
// caller leaves untaken. Matching replies to requests is the caller's.
class ReplyParser {
public:
    void feed(std::string_view bytes);
    // The next complete reply, oldest first.
    std::optional<Reply> next();
    // Forgets the replies not taken yet, keeping a line begun.
    void dropReplies();
    void reset();

    // One line, without its LF and CR.
    static std::optional<Reply> parseLine(std::string_view line);

private:
    LineReader reader_;
    std::deque<Reply> replies_;
};

} // namespace stiromat::protocol
