// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Brick.h"
#include "Fault.h"
#include "Field.h"

#include <Print.h>
#include <stdint.h>

// The brick's side of the link protocol, version 1: reads one request line
// and writes the one reply that carries its sequence number, answering
// hello itself and everything else through the brick. A line without a
// usable sequence number gets a comment instead, since no reply could be
// matched to it; comment lines get nothing. Moving bytes and cutting lines
// is the sketch's.
class LinkSession {
public:
    static constexpr int32_t ProtocolVersion = 1;

    explicit LinkSession(Brick& brick) : brick_(brick) {}

    // Says on a comment line which firmware listens, for whoever watches
    // the line by hand.
    void greet(Print& out);
    void answer(Field line, Print& out, uint32_t now);
    // The comment sent for a line over the limit, which is dropped unread.
    void overlong(Print& out);

private:
    Fault perform(Field verb, bool hasArguments, Field arguments, int32_t& value, uint32_t now);

    Brick& brick_;
};
