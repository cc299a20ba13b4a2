// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace stiromat {

// Conversions between numbers and the texts the window shows. The routines
// choose which one applies where.

// The value of the number a text begins with, read the same in every
// locale; 0 when the text begins with no number. Never fails.
double leadingNumber(const std::string& text);

// The locale-aware conversion of a whole text to a number: fails with a
// type mismatch when the text is not a number.
double localeToDouble(const std::string& text);

// The locale-aware conversion to a 16-bit whole number, rounding halves to
// even: a type mismatch for a text that is not a number, an overflow for a
// value outside -32768..32767.
std::int16_t localeToInt16(const std::string& text);

// Rounds to the nearest 16-bit whole number, halves to even; an overflow
// failure outside -32768..32767.
std::int16_t roundToInt16(double value);

// The shortest plain decimal text (no exponent) that reads back as the
// same value.
std::string shortestText(double value);
std::string shortestText(float value);

} // namespace stiromat
