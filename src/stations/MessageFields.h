// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>

#include <cstdint>
#include <optional>
#include <string>

namespace stiromat::stations::MessageFields {

// The fields of a message from the network, read with suspicion: a count
// of seconds or points is whole, not negative and not absurd; a text is a
// string with something in it; a topic has the shape
// stiromat/EVENT/KIND/ and then `levels` levels, which are given.
std::optional<std::int64_t> count(const QJsonValue& value);
std::optional<std::string> text(const QJsonValue& value);
std::optional<QList<QByteArray>> levelsOf(const QByteArray& topic, const std::string& event,
                                          const char* kind, qsizetype levels);

} // namespace stiromat::stations::MessageFields
