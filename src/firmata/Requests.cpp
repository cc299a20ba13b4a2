// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/Requests.h"

#include <stdexcept>
#include <string>

namespace stiromat::firmata {

namespace {

constexpr int MaxDataByte = 0x7F;
constexpr int MaxPairValue = 0x3FFF;
constexpr int MaxChannel = 0x0F;

// The cast loses nothing as long as max fits a byte.
std::uint8_t checked(int value, int max, const char* what) {
    if (value < 0 || value > max)
        throw std::out_of_range(std::string(what) + " out of range: " + std::to_string(value));
    return static_cast<std::uint8_t>(value);
}

std::uint8_t lsb(int value) {
    return static_cast<std::uint8_t>(value & MaxDataByte);
}

std::uint8_t msb(int value) {
    return static_cast<std::uint8_t>((value >> 7) & MaxDataByte);
}

// The commands passed in have their low four bits clear, so the channel fits there: 0x90 with port
// 2 gives 0x92.
std::uint8_t withChannel(std::uint8_t command, int channel, const char* what) {
    return static_cast<std::uint8_t>(command | checked(channel, MaxChannel, what));
}

} // namespace

Bytes versionQuery() {
    return {0xF9};
}

Bytes firmwareQuery() {
    return {0xF0, 0x79, 0xF7};
}

Bytes systemReset() {
    return {0xFF};
}

Bytes setPinMode(int pin, int mode) {
    return {0xF4, checked(pin, MaxDataByte, "pin"), checked(mode, MaxDataByte, "pin mode")};
}

Bytes digitalPortMessage(int port, int bits) {
    // Called for its exception alone. Eight bits need both data bytes: 0xFF goes out as 0x7F,
    // 0x01.
    checked(bits, 0xFF, "port bits");
    return {withChannel(0x90, port, "port"), lsb(bits), msb(bits)};
}

Bytes analogWrite(int pin, int value) {
    // The returned byte is dropped because it would cut values above 255; the split works on the
    // full value, so 300 goes out as 44, 2.
    checked(value, MaxPairValue, "analog value");
    return {withChannel(0xE0, pin, "pin"), lsb(value), msb(value)};
}

Bytes reportAnalog(int channel, bool on) {
    return {withChannel(0xC0, channel, "analog channel"), static_cast<std::uint8_t>(on ? 1 : 0)};
}

Bytes reportDigital(int port, bool on) {
    return {withChannel(0xD0, port, "port"), static_cast<std::uint8_t>(on ? 1 : 0)};
}

Bytes samplingInterval(int milliseconds) {
    // Without this check the masks would drop the high bits unnoticed: 16384 would go out as 0.
    checked(milliseconds, MaxPairValue, "sampling interval");
    return {0xF0, 0x7A, lsb(milliseconds), msb(milliseconds), 0xF7};
}

} // namespace stiromat::firmata
