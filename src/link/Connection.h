// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace stiromat::link {

// One link the library has asked for, to the simulator or over a byte
// stream. Each operation fails with a library failure. Port names, the
// closed state and checking command texts are the library's.
class Connection {
public:
    virtual ~Connection() = default;

    // Brings the link up: opens the stream and greets the peer.
    virtual void open() = 0;
    virtual std::int32_t queryValue(std::int32_t item) = 0;
    virtual void selectBrickKind(std::int16_t kind) = 0;
    virtual std::int32_t sendCommand(std::int32_t first, std::int32_t second,
                                     const std::string& commandText) = 0;
};

} // namespace stiromat::link
