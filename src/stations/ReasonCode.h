// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace stiromat::stations {

// What the broker's MQTT 5 reason code for a connection, a message or a
// goodbye means, in words an organiser can act on, in the language spoken.
// Which codes count as success is MQTT's (below 0x80); what to do about a
// refusal is the caller's.
namespace ReasonCode {

inline constexpr int NotAuthorised = 0x87;
inline constexpr int BadUserNameOrPassword = 0x86;

inline bool success(int code) {
    return code < 0x80;
}

// A refused connection: also the return codes 1 to 5 of MQTT 3.1.1, which
// an older broker answers with.
QString ofConnection(int code);
// A message the broker did not take.
QString ofMessage(int code);

} // namespace ReasonCode

} // namespace stiromat::stations
