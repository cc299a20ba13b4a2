// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/NumberText.h"

#include "base/Failure.h"
#include "base/RunScore.h"

#include <QLocale>
#include <QString>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace stiromat {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

template <typename Number> std::string shortest(Number value) {
    std::array<char, 400> buffer{};
    // Fixed notation: a whole number must never come out as "1e+05".
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// Rounds, halves to even; an overflow outside -32768..32767 that shows the
// value as shown says.
std::int16_t roundToInt16(double value, const std::string& shown) {
    const auto rounded = nearestInt16(value);
    if (!rounded)
        throw Failure(FailureCode::Overflow, "Overflow: " + shown + " lies outside -32768..32767");
    return *rounded;
}

} // namespace

double leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        number += text[i++];
    while (i < text.size() && isDigit(text[i]))
        number += text[i++];
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && isDigit(text[i]))
            number += text[i++];
    }
    // from_chars takes '.' as the decimal point in every locale, unlike strtod.
    double value = 0.0;
    const char* begin = number.c_str();
    if (!number.empty() && number[0] == '+')
        ++begin;
    const auto result = std::from_chars(begin, number.c_str() + number.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

double localeToDouble(const std::string& text) {
    const QString trimmed = QString::fromStdString(text).trimmed();
    bool ok = false;
    double value = QLocale::system().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        throw Failure(FailureCode::TypeMismatch, "Type mismatch: \"" + text + "\" is not a number");
    return value;
}

std::int16_t localeToInt16(const std::string& text) {
    // The user's own text, as typed: its value written back could read
    // differently ("1e20", or digits past a double's precision).
    return roundToInt16(localeToDouble(text), "\"" + text + "\"");
}

std::int16_t roundToInt16(double value) {
    return roundToInt16(value, shortestText(value));
}

std::string shortestText(double value) {
    return shortest(value);
}
std::string shortestText(float value) {
    return shortest(value);
}

} // namespace stiromat
