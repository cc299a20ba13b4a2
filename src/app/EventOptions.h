// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

#include <string>

namespace stiromat {

// Whether the organiser keeps a record of the event, where, and under
// which station name: "--event PATH" (or STIROMAT_EVENT=PATH) and
// "--station NAME", the host's name by default, as the command line gave
// them. A value that cannot be used (a station's name outside the rule of
// names, stations/NameRule.h, or the scoreboard's user) is a problem said
// before anything starts. Reading the command line and opening the record
// are not its job.
struct EventOptions {
    // Empty when no record is kept.
    std::string recordPath;
    std::string station;
    std::string problem;
};

EventOptions eventOptions(const std::optional<QString>& event,
                          const std::optional<QString>& station,
                          const QProcessEnvironment& environment, const QString& hostName);

} // namespace stiromat
