// SPDX-License-Identifier: GPL-3.0-or-later
#include "Field.h"

#include <avr/pgmspace.h>
#include <string.h>

bool Field::is(const char* word) const {
    return strlen_P(word) == length_ && memcmp_P(text_, word, length_) == 0;
}

bool Field::toNumber(int32_t& value) const {
    const bool negative = length_ > 0 && text_[0] == '-';
    uint8_t at = negative ? 1 : 0;
    if (at == length_)
        return false;
    // The magnitude may reach 2^31 only for a negative number. Both limits
    // share their digits but the last, so no division is needed to see
    // whether one more digit still fits: the chip has no divider.
    constexpr uint32_t LimitTenth = 214748364UL;
    const uint8_t lastDigit = negative ? 8 : 7;
    uint32_t magnitude = 0;
    for (; at < length_; ++at) {
        const char c = text_[at];
        if (c < '0' || c > '9')
            return false;
        const uint8_t digit = static_cast<uint8_t>(c - '0');
        if (magnitude > LimitTenth || (magnitude == LimitTenth && digit > lastDigit))
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = static_cast<int32_t>(negative ? 0UL - magnitude : magnitude);
    return true;
}

bool Field::split(char separator, Field& head, Field& rest) const {
    const void* found = memchr(text_, separator, length_);
    if (found == nullptr) {
        head = *this;
        rest = Field(text_ + length_, 0);
        return false;
    }
    const auto at = static_cast<uint8_t>(static_cast<const char*>(found) - text_);
    head = Field(text_, at);
    rest = Field(text_ + at + 1, static_cast<uint8_t>(length_ - at - 1));
    return true;
}
