// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmata/MessageDecoder.h"

#include <string_view>

namespace stiromat::link {

// Listens, among the bytes a peer sends, for the version report that a
// board running the Firmata sketch sends as it starts (0xF9 and two data
// bytes), so that an opening that fails can say the board speaks Firmata.
// What to say, and to whom, is the caller's.
class FirmataAnnouncement {
public:
    void listen(std::string_view bytes);
    // A version report has come since the last forget().
    bool heard() const { return heard_; }
    // A new stream: a message cut short by the old one's end is not one.
    void newStream() { decoder_.reset(); }
    void forget();

private:
    firmata::MessageDecoder decoder_;
    bool heard_ = false;
};

} // namespace stiromat::link
