// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as a board might send them, to the Firmata decoder
// and to the brick that reads them: neither may crash, hang or grow without
// bound, every message must hold what its bytes can carry, the cuts between
// chunks must not change what comes out, and polls stay within their range.

#include "firmata/FirmataBrick.h"
#include "firmata/MessageDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

using namespace stiromat::firmata;

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkText(const std::string& text) {
    check(text.size() <= MessageDecoder::MaxSysexLength / 2);
    for (const char c : text)
        check(c >= 32 && c <= 126);
}

void checkMessage(const Message& message) {
    std::visit(
        [](const auto& m) {
            using Type = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<Type, ProtocolVersion>) {
                check(m.major >= 0 && m.major <= 127 && m.minor >= 0 && m.minor <= 127);
            } else if constexpr (std::is_same_v<Type, FirmwareName>) {
                check(m.major >= 0 && m.major <= 127 && m.minor >= 0 && m.minor <= 127);
                checkText(m.name);
            } else if constexpr (std::is_same_v<Type, AnalogReading>) {
                check(m.channel >= 0 && m.channel <= 15 && m.value >= 0 && m.value <= 0x3FFF);
            } else if constexpr (std::is_same_v<Type, DigitalPort>) {
                check(m.port >= 0 && m.port <= 15 && m.bits >= 0 && m.bits <= 0x3FFF);
            } else if constexpr (std::is_same_v<Type, StringMessage>) {
                checkText(m.text);
            } else if constexpr (std::is_same_v<Type, PinState>) {
                check(m.pin >= 0 && m.pin <= 127 && m.mode >= 0 && m.mode <= 127);
                check(m.state >= 0 && m.state < (1 << 28));
            } else {
                check((m.command & 0x80) != 0);
            }
        },
        message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono_literals;
    if (size == 0)
        return 0;
    // The first byte sets the chunk size, so that every cut gets tried.
    const std::size_t chunk = data[0] % 16 + 1;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    MessageDecoder whole;
    const std::vector<Message> expected = whole.feed(bytes);

    MessageDecoder decoder;
    FirmataBrick brick;
    brick.open();
    std::vector<Message> messages;
    std::size_t commandBytes = 0;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        const auto part = bytes.subspan(at, std::min(chunk, bytes.size() - at));
        for (Message& message : decoder.feed(part)) {
            checkMessage(message);
            messages.push_back(std::move(message));
        }
        for (const std::uint8_t byte : part)
            commandBytes += (byte & 0x80) != 0;
        brick.receive(part, std::chrono::milliseconds(at));
    }
    check(messages == expected);
    // Each message begins at a command byte of its own.
    check(messages.size() <= commandBytes);

    for (const int input : {0, 1, 2}) {
        const auto poll = brick.command("poll 9," + std::to_string(input), 0ms).value;
        check(poll >= 0 && poll <= 100);
    }
    return 0;
}
