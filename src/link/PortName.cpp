// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortName.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <tuple>

namespace stiromat::link {

namespace {

// Reads "sim", "tcp:HOST:PORT", "serial:DEVICE" and "firmata:DEVICE" into a PortName, and writes
// names for a Firmata port and the default one. parse() tries the forms in turn and leaves numbers
// and unprintable characters to two strict helpers. A malformed text gives nullopt, never a
// half-filled name, and prefixes match in lower case only.
constexpr std::string_view TcpPrefix = "tcp:";
constexpr std::string_view SerialPrefix = "serial:";
constexpr std::string_view FirmataPrefix = "firmata:";

// A serial line's baud rates, from "DEVICE" or "DEVICE@BAUD".
constexpr std::int32_t BrickBaud = 115200;
constexpr std::int32_t FirmataBaud = 57600;

template <typename Number>
std::optional<Number> wholeNumber(std::string_view text, Number min, Number max) {
    Number value{};
    // Signs are refused here because from_chars would accept a minus for a signed Number.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so the pointer test is what
    // refuses "80x"; a value too large for Number shows up in ec.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < min ||
        value > max)
        return std::nullopt;
    return value;
}

bool printable(std::string_view text) {
    // The bound includes 32, so spaces are refused as well, while bytes from 128 up, as in UTF-8
    // names, pass.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 32 || c == 127)
            return false;
    return true;
}

} // namespace

std::optional<PortName> PortName::parse(const std::string& text) {
    const std::string_view view = text;
    PortName name;
    name.text = text;
    if (view == "sim")
        return name;
    if (view.starts_with(TcpPrefix)) {
        const std::string_view rest = view.substr(TcpPrefix.size());
        // The last colon splits off the port: "tcp:a:b:80" gives host "a:b", which the colon test
        // below refuses, so bare IPv6 addresses are not accepted.
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        const auto port = wholeNumber<std::uint32_t>(rest.substr(colon + 1), 1, 65535);
        const std::string_view host = rest.substr(0, colon);
        if (!port || !printable(host) || host.find(':') != std::string_view::npos)
            return std::nullopt;
        name.kind = Kind::Tcp;
        name.host = std::string(host);
        name.port = static_cast<std::uint16_t>(*port);
        return name;
    }
    for (const auto& [prefix, kind, baud] :
         {std::tuple{SerialPrefix, Kind::Serial, BrickBaud},
          std::tuple{FirmataPrefix, Kind::Firmata, FirmataBaud}}) {
        if (!view.starts_with(prefix))
            continue;
        std::string_view device = view.substr(prefix.size());
        name.baud = baud;
        // The last '@' marks the baud rate, so "serial:a@b@9600" means device "a@b" at 9600. Once
        // there is an '@', a number must follow: "serial:a@b" is refused.
        const auto at = device.rfind('@');
        if (at != std::string_view::npos) {
            const auto given = wholeNumber<std::int32_t>(device.substr(at + 1), 1, 4000000);
            if (!given)
                return std::nullopt;
            name.baud = *given;
            device = device.substr(0, at);
        }
        if (device.empty() || !printable(device))
            return std::nullopt;
        name.kind = kind;
        name.device = std::string(device);
        return name;
    }
    return std::nullopt;
}

std::string firmataPortName(const PortName& serial) {
    std::string name = std::string(FirmataPrefix) + serial.device;
    // The default rate is left out since parse() fills it in again; a rate of 115200 is written as
    // "@115200".
    if (serial.baud != FirmataBaud)
        name += "@" + std::to_string(serial.baud);
    return name;
}

std::string defaultPortName() {
    const char* port = std::getenv("TARN_PORT");
    // An unset and an empty variable both give "sim"; any other value is returned unchecked, and
    // parse() judges it when the link is opened.
    return port && *port ? std::string(port) : std::string("sim");
}

} // namespace stiromat::link
