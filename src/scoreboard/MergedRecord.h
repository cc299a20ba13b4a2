// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <memory>
#include <string>
#include <vector>

namespace stiromat::event {
class RecordWriter;
class StationLock;
} // namespace stiromat::event

namespace stiromat::scoreboard {

// The scoreboard's own record of the runs a broker brought, so that the
// whole event can be exported and a board started anew has them before the
// broker answers: names and scores only, each run once by its id, claimed
// by this board alone. Addresses stay on the station that took them.
class MergedRecord {
public:
    // Opens or makes the record; fails with its name and the cause.
    explicit MergedRecord(const std::string& path);
    ~MergedRecord();
    MergedRecord(const MergedRecord&) = delete;
    MergedRecord& operator=(const MergedRecord&) = delete;

    std::vector<event::Run> runs();
    // Adds the runs it does not hold yet, without their addresses, in one
    // transaction. Fails with the record's failure.
    void keep(std::vector<event::Run> runs);

private:
    std::unique_ptr<event::StationLock> lock_;
    std::unique_ptr<event::RecordWriter> writer_;
};

} // namespace stiromat::scoreboard
