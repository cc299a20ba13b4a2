// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace stiromat::link {

// A port name taken apart: "sim", "tcp:HOST:PORT", "serial:DEVICE[@BAUD]"
// or "firmata:DEVICE[@BAUD]". Opening anything is left to the connections.
struct PortName {
    enum class Kind { Simulator, Tcp, Serial, Firmata };

    Kind kind = Kind::Simulator;
    std::string host;
    std::uint16_t port = 0;
    std::string device;
    std::int32_t baud = 115200;
    std::string text;

    // Nothing for a name of any other form.
    static std::optional<PortName> parse(const std::string& text);
};

// The "firmata:" port name of the device and baud rate of a serial port.
std::string firmataPortName(const PortName& serial);

// The port a library object opens unless told otherwise: TARN_PORT when it
// is set and not empty, else the built-in simulator.
std::string defaultPortName();

} // namespace stiromat::link
