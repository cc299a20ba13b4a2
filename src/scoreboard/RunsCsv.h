// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <string>
#include <vector>

namespace stiromat::scoreboard {

// The prize-giving's export: a header and one record a run, best first,
// with the columns rank, name, street and number, postcode and town,
// seconds, points, score, finish time in local time with its offset from
// UTC, station and run id.
// UTF-8 with a byte-order mark, so that spreadsheets read it as UTF-8.
// Writing it to a file is left to the caller.
std::string runsCsv(const std::vector<event::Run>& runs);

// A finish time (UTC, ISO 8601) as the local date and time with its offset
// from UTC, "2024-05-18 14:03:07 +02:00", so that the hour that comes twice
// when the clocks go back reads twice apart; a time that cannot be read as
// it stands.
std::string localFinishTime(const std::string& finished);

} // namespace stiromat::scoreboard
