// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

#include <string>

namespace stiromat {

// Whether the organiser keeps a record of the event, where, and under
// which station name: "--event PATH" (or STIROMAT_EVENT=PATH) and
// "--station NAME", the host's name by default. A wrong option is a
// problem said before anything starts. Opening the record is not its job.
struct EventOptions {
    // Empty when no record is kept.
    std::string recordPath;
    std::string station;
    std::string problem;
};

EventOptions eventOptions(const QStringList& arguments, const QProcessEnvironment& environment,
                          const QString& hostName);

} // namespace stiromat
