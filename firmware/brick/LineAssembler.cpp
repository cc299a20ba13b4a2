// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineAssembler.h"

LineAssembler::Event LineAssembler::feed(char received) {
    if (received == '\n') {
        const Event event = overlong_ ? Event::Overlong : Event::Line;
        lineLength_ = overlong_ ? 0 : length_;
        if (lineLength_ > 0 && buffer_[lineLength_ - 1] == '\r')
            --lineLength_;
        length_ = 0;
        overlong_ = false;
        return event;
    }
    if (overlong_)
        return Event::None;
    if (length_ == MaxLength) {
        // Nothing of an overlong line is kept: its start could pass for a
        // whole request.
        overlong_ = true;
        return Event::None;
    }
    buffer_[length_++] = received;
    return Event::None;
}
