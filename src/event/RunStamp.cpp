// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RunStamp.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <sys/random.h>

namespace stiromat::event {

// Makes the two stamps of a run, an identifier and a time text. newRunId takes 16 random bytes
// from getrandom, draws what is lacking from std::random_device, sets the version and variant bits
// and prints the bytes as hex with dashes. utcTime splits a time point into whole seconds and a
// remainder in milliseconds and prints both as UTC. The two share no state.
std::string newRunId() {
    std::array<std::uint8_t, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        // A short read goes round again for the rest; an error, an interrupted call included, ends
        // the loop and leaves the rest to the fallback.
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled < bytes.size()) {
        // No kernel randomness (a very old kernel): the library's device.
        std::random_device device;
        for (std::size_t i = filled; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(device());
    }
    // Byte 6 gets the high digit 4 and byte 8 the top bits 10: 0xab becomes 0x4b, and 0xff becomes
    // 0xbf. The other 122 bits stay random.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    static const char* const digits = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

std::string utcTime(std::chrono::system_clock::time_point when) {
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    auto seconds = static_cast<std::time_t>(milliseconds / 1000);
    auto fraction = milliseconds % 1000;
    // Division rounds toward zero, so a time before 1970 leaves a negative remainder: -1 ms gives
    // second 0 and -1, turned here into second -1 and fraction 999.
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(fraction));
    return text;
}

} // namespace stiromat::event
