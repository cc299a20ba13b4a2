// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "firmata/Message.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stiromat::firmata {

// Cuts the bytes a board sends into Firmata messages, whatever chunks they
// arrive in. A command byte (top bit set) starts a message and cuts short
// any message under way; data bytes that belong to no message are skipped,
// so the decoder finds its footing again at the next command byte. A sysex
// longer than MaxSysexLength is dropped whole, so memory stays bounded
// whatever the board sends. What a message means is left to the caller.
class MessageDecoder {
public:
    // The most bytes a sysex may hold between F0 and F7, its id included.
    static constexpr std::size_t MaxSysexLength = 1024;

    // Takes one byte; gives the message it completes, if any.
    std::optional<Message> push(std::uint8_t byte);
    // Takes the next bytes; gives the messages they complete, in order.
    std::vector<Message> feed(std::span<const std::uint8_t> bytes);
    // Forgets a message begun but not ended, as when the stream starts anew.
    void reset();

private:
    std::optional<Message> start(std::uint8_t command);
    std::optional<Message> endSysex();
    Message complete() const;

    std::uint8_t command_ = 0;
    std::size_t expected_ = 0;
    std::size_t received_ = 0;
    std::array<std::uint8_t, 2> data_{};
    bool inSysex_ = false;
    bool sysexTooLong_ = false;
    std::vector<std::uint8_t> sysex_;
};

} // namespace stiromat::firmata
