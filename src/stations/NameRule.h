// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace stiromat::stations {

// What an event's, a station's and a broker user's name may hold, as
// tools/name-rule.sh defines it for the build and for event-broker.sh
// alike: 1 to LongestName letters A to Z, digits, ".", "_" and "-". A name
// that holds is one the broker's script makes a user of, and a topic level
// with no "/", "+" or "#". Which option a name came from is the caller's.
extern const int LongestName;
// The scoreboard's user on the broker: no station's name.
extern const char* const BoardUser;

bool isAName(const QString& name);

// What a name may hold, in the language spoken, for a message such as
// "--station needs a name of %1".
QString whatANameHolds();

} // namespace stiromat::stations
