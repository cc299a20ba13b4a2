// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Field.h"

#include <stdint.h>

// Gathers received bytes into the link's lines: a line ends at LF, a CR
// right before the LF is dropped, and a line that holds more than the
// limit before its LF is dropped whole, up to and including its LF. What a
// line means is left to the link session.
class LineAssembler {
public:
    // The most bytes a line may hold before its LF, a CR included.
    static constexpr uint8_t MaxLength = 200;

    enum class Event : uint8_t { None, Line, Overlong };

    // Adds one byte. After Event::Line, line() holds the line until the
    // next byte is fed.
    Event feed(char received);
    Field line() const { return Field(buffer_, lineLength_); }

private:
    char buffer_[MaxLength];
    uint8_t length_ = 0;
    uint8_t lineLength_ = 0;
    bool overlong_ = false;
};
