// SPDX-License-Identifier: GPL-3.0-or-later
#include "stations/MessageFields.h"

#include <cmath>

namespace stiromat::stations::MessageFields {

namespace {

// Seconds and points a run can have.
constexpr double LargestCount = 1e9;

} // namespace

// Reads single JSON values and topics strictly: what does not fit gives nullopt and is never
// mended, so a caller such as LiveMessage::decode has only to test for a value.
std::optional<std::int64_t> count(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range test is negated so that NaN fails it too. 12.0 gives 12, while 12.5 is refused, as
    // its floor differs.
    if (!(number >= 0 && number <= LargestCount) || std::floor(number) != number)
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

std::optional<std::string> text(const QJsonValue& value) {
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<QList<QByteArray>> levelsOf(const QByteArray& topic, const std::string& event,
                                          const char* kind, qsizetype levels) {
    const QList<QByteArray> parts = topic.split('/');
    // With levels = 1, stiromat/e/live/a splits into four parts and gives back just "a". Empty
    // levels are kept by split and count as levels.
    if (parts.size() != 3 + levels || parts[0] != "stiromat" || parts[1] != event.c_str() ||
        parts[2] != kind)
        return std::nullopt;
    return parts.mid(3);
}

} // namespace stiromat::stations::MessageFields
