// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "event/Run.h"

#include <memory>
#include <string>
#include <vector>

namespace stiromat::event {
class RecordAtPath;
class StationLock;
} // namespace stiromat::event

namespace stiromat::scoreboard {

// The scoreboard's own record of the runs a broker brought, so that the
// whole event can be exported and a board started anew has them before the
// broker answers: names and scores only, each run once by its id, claimed
// by this board alone. Addresses stay on the station that took them. A
// record that is gone, replaced or was damaged is let go and opened afresh
// at the next keep, never made anew; a record made read-only is written
// again once its owner allows it. Waiting and trying again are the
// caller's (MergedKeeper).
class MergedRecord {
public:
    // Opens or makes the record; fails with its name and the cause.
    explicit MergedRecord(const std::string& path);
    ~MergedRecord();
    MergedRecord(const MergedRecord&) = delete;
    MergedRecord& operator=(const MergedRecord&) = delete;

    const std::string& path() const { return path_; }
    std::vector<event::Run> runs();
    // Adds the runs it does not hold yet, without their addresses, in one
    // transaction. Fails with the record's failure, its file named.
    void keep(std::vector<event::Run> runs);
    // Whether the file this record has open still lies at its path: false
    // once it was removed or replaced, or after a failure let it go. A
    // record opened afresh may lack runs the old one held.
    bool intact() const;

private:
    std::string path_;
    std::unique_ptr<event::StationLock> lock_;
    std::unique_ptr<event::RecordAtPath> record_;
};

} // namespace stiromat::scoreboard
