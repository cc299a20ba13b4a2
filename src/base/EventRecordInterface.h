// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stiromat {

// A finished run as the rules hand it to the event record: the three
// player boxes as they read at the finish, and the score's parts.
struct FinishedRun {
    std::string name;
    std::string streetAndNumber;
    std::string postcodeAndTown;
    std::int64_t seconds = 0;
    std::int64_t points = 0;
    std::int16_t score = 0;

    bool operator==(const FinishedRun&) const = default;
};

// How saving went: how many runs that had waited are in the record now,
// how many still wait, and, while any wait, why; and whether the record
// was opened afresh at its path (it had been replaced there, or put back),
// so that whatever else reads the record follows it.
struct RecordReport {
    std::size_t caughtUp = 0;
    std::size_t waiting = 0;
    std::optional<Failure> failure;
    bool reopened = false;
};

// The event record as the rules reach it, when the organiser keeps one:
// the runs of the event so far, and a finished run to keep. A run that
// cannot be saved is kept in memory and saved, oldest first, with the next
// one or when asked again. Where and how runs are stored is the record's.
class EventRecordInterface {
public:
    virtual ~EventRecordInterface() = default;
    // The runs the record held at the start, in the order they finished.
    virtual std::vector<FinishedRun> runsSoFar() = 0;
    // Saves the run after every run that waits, before it returns.
    virtual RecordReport keep(const FinishedRun& run) = 0;
    // Tries again to save the runs that wait, and follows a record replaced
    // at its path; quick when none wait.
    virtual RecordReport saveWaiting() = 0;
};

// The game without a record: it keeps nothing and writes nothing.
class NoEventRecord final : public EventRecordInterface {
public:
    std::vector<FinishedRun> runsSoFar() override { return {}; }
    RecordReport keep(const FinishedRun&) override { return {}; }
    RecordReport saveWaiting() override { return {}; }

    static NoEventRecord& instance() {
        static NoEventRecord none;
        return none;
    }
};

} // namespace stiromat
