// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/FirmataAnnouncement.h"

#include <cstdint>
#include <variant>

namespace stiromat::link {

// Feeds bytes singly to a decoder that keeps its state between calls, so a report split over two
// reads still counts; once set, heard_ stays until forget().
void FirmataAnnouncement::listen(std::string_view bytes) {
    for (const char byte : bytes) {
        const auto message = decoder_.push(static_cast<std::uint8_t>(byte));
        if (message && std::holds_alternative<firmata::ProtocolVersion>(*message))
            heard_ = true;
    }
}

void FirmataAnnouncement::forget() {
    decoder_.reset();
    heard_ = false;
}

} // namespace stiromat::link
