// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdint.h>

// A stretch of a received line, read in place: the line is cut into these
// without copying. It reads itself as a word or as a number of the link;
// what a field means is left to whoever cut it out.
class Field {
public:
    Field() = default;
    Field(const char* text, uint8_t length) : text_(text), length_(length) {}

    uint8_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    char front() const { return text_[0]; }

    // Whether the field is exactly the word, which lives in flash (PSTR).
    bool is(const char* word) const;

    // Reads the field as a decimal number the way the link writes one: an
    // optional minus, then digits only, and nothing that does not fit 32
    // bits. A plus sign, blanks or anything else make it no number.
    bool toNumber(int32_t& value) const;

    // Cuts the field at its first separator into the part before and the
    // part after it. Without a separator the head is the whole field, the
    // rest is empty, and the result is false.
    bool split(char separator, Field& head, Field& rest) const;

private:
    const char* text_ = nullptr;
    uint8_t length_ = 0;
};
