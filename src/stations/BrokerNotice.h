// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "stations/StationStatus.h"

#include <QString>

#include <chrono>
#include <cstddef>

namespace stiromat::stations {

// What a station's game says about its broker, in words a teacher
// understands and can act on, and only when it matters: the broker refused
// this station or its runs (naming the station, the broker user and the
// event as they were used), another station has this one's name, the
// record cannot be read, the station logs on under another name than its
// own, or runs have waited for the broker longer than Patience. Empty
// otherwise: a broker that is away for a moment is nobody's concern, the
// runs wait in the record. Where it is shown is the caller's.
inline constexpr std::chrono::seconds Patience{60};

QString brokerNotice(const StationStatus& status, std::chrono::steady_clock::time_point now);

// Said once when the record holds runs under another station's name: they
// stay in this station's record and export, the scoreboard does not get
// them. Names nobody.
QString underOtherNamesNotice(std::size_t count);

} // namespace stiromat::stations
