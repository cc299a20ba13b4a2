// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/MessageDecoder.h"

#include <string>

namespace stiromat::firmata {

namespace {

constexpr std::uint8_t SysexStart = 0xF0;
constexpr std::uint8_t SysexEnd = 0xF7;
constexpr std::uint8_t VersionCommand = 0xF9;
constexpr std::uint8_t FirmwareId = 0x79;
constexpr std::uint8_t StringId = 0x71;
constexpr std::uint8_t PinStateId = 0x6E;
// A pin state holds at most four bytes of seven bits; more would overflow.
constexpr std::size_t MaxStateBytes = 4;

bool isCommand(std::uint8_t byte) {
    return (byte & 0x80) != 0;
}

// How many data bytes follow a command byte. Commands that Firmata does
// not define count as having none: their data is skipped as junk.
std::size_t dataLength(std::uint8_t command) {
    // The port and channel commands carry a number in their low four bits, so they are matched on
    // the high four: 0x93 becomes 0x90. The 0xF0 range has no such number and falls through to the
    // whole-byte switch.
    switch (command & 0xF0) {
    case 0x90: // digital port
    case 0xE0: // analog reading or analog write
        return 2;
    case 0xC0: // analog reporting
    case 0xD0: // digital reporting
        return 1;
    default:
        break;
    }
    switch (command) {
    case VersionCommand:
    case 0xF4: // pin mode
    case 0xF5: // set digital pin
        return 2;
    default:
        return 0;
    }
}

// Both bytes arrive below 0x80, so the result is 0..16383: 0x7F and 0x07 give 127 + 896 = 1023.
int sevenBitPair(std::uint8_t lsb, std::uint8_t msb) {
    return lsb | (msb << 7);
}

// Characters sent as LSB/MSB pairs; an odd last byte is no character.
std::string pairedText(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::string text;
    // Adding to the index, not subtracting from the size, keeps an empty vector from wrapping
    // around.
    for (std::size_t at = from; at + 1 < bytes.size(); at += 2) {
        const int character = sevenBitPair(bytes[at], bytes[at + 1]);
        text.push_back(character >= 32 && character <= 126 ? static_cast<char>(character) : '?');
    }
    return text;
}

Message decodeSysex(const std::vector<std::uint8_t>& sysex) {
    if (sysex.empty())
        return UnknownMessage{SysexStart, 0};
    const std::uint8_t id = sysex[0];
    // A sysex too short for its fields ends up as UnknownMessage with its id.
    if (id == FirmwareId && sysex.size() >= 3)
        return FirmwareName{sysex[1], sysex[2], pairedText(sysex, 3)};
    if (id == StringId)
        return StringMessage{pairedText(sysex, 1)};
    if (id == PinStateId && sysex.size() >= 3) {
        int state = 0;
        // Least significant seven bits first: 0x01, 0x02 give 1 + 256 = 257. Bytes past the fourth
        // are ignored.
        for (std::size_t at = 3; at < sysex.size() && at < 3 + MaxStateBytes; ++at)
            state |= sysex[at] << (7 * (at - 3));
        return PinState{sysex[1], sysex[2], state};
    }
    return UnknownMessage{SysexStart, id};
}

} // namespace

std::optional<Message> MessageDecoder::push(std::uint8_t byte) {
    // Tested before anything else, so a command byte is never stored as data, even inside a sysex.
    if (isCommand(byte))
        return byte == SysexEnd ? endSysex() : start(byte);
    if (inSysex_) {
        // The 1025th byte sets the flag instead of growing the buffer; endSysex() then drops the
        // whole message.
        if (sysex_.size() < MaxSysexLength)
            sysex_.push_back(byte);
        else
            sysexTooLong_ = true;
        return std::nullopt;
    }
    // Zero can mean "no message under way" because a real command byte has its top bit set.
    if (command_ == 0)
        return std::nullopt;
    // start() sets command_ only when one or two bytes are expected, so the index stays within
    // data_.
    data_[received_++] = byte;
    if (received_ < expected_)
        return std::nullopt;
    // complete() reads command_, so it must run before that is cleared.
    const Message message = complete();
    command_ = 0;
    return message;
}

std::vector<Message> MessageDecoder::feed(std::span<const std::uint8_t> bytes) {
    std::vector<Message> messages;
    for (const std::uint8_t byte : bytes) {
        if (auto message = push(byte))
            messages.push_back(std::move(*message));
    }
    return messages;
}

// The counts may stay stale: they are not read while command_ is 0, and start() sets them before
// setting it.
void MessageDecoder::reset() {
    command_ = 0;
    inSysex_ = false;
    sysexTooLong_ = false;
    sysex_.clear();
}

std::optional<Message> MessageDecoder::start(std::uint8_t command) {
    reset();
    if (command == SysexStart) {
        inSysex_ = true;
        return std::nullopt;
    }
    expected_ = dataLength(command);
    if (expected_ == 0)
        return UnknownMessage{command, 0};
    command_ = command;
    received_ = 0;
    return std::nullopt;
}

std::optional<Message> MessageDecoder::endSysex() {
    if (!inSysex_ || sysexTooLong_) {
        reset();
        return std::nullopt;
    }
    // Decoded before reset(), which empties the buffer.
    const Message message = decodeSysex(sysex_);
    reset();
    return message;
}

Message MessageDecoder::complete() const {
    // With one byte expected, data_[1] may still hold a byte of an earlier message.
    const int value = expected_ == 2 ? sevenBitPair(data_[0], data_[1]) : data_[0];
    switch (command_ & 0xF0) {
    case 0x90:
        return DigitalPort{command_ & 0x0F, value};
    case 0xE0:
        return AnalogReading{command_ & 0x0F, value};
    default:
        break;
    }
    if (command_ == VersionCommand)
        return ProtocolVersion{data_[0], data_[1]};
    return UnknownMessage{command_, 0};
}

} // namespace stiromat::firmata
