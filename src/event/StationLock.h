// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace stiromat::event {

// The claim of one program on a record, so that two games never write the
// same record and the addresses are not erased under a game: an advisory
// lock on a file of its own beside the record ("PATH.lock"), never on the
// record itself, whose own locks SQLite keeps. The system drops it when the
// program ends, however it ends. What the record holds is the writer's.
class StationLock {
public:
    // Takes the lock or fails with the record's name and who holds it;
    // holder is what a refused program is told ("the game at station 3").
    StationLock(const std::string& recordPath, const std::string& holder);
    ~StationLock();
    StationLock(const StationLock&) = delete;
    StationLock& operator=(const StationLock&) = delete;

    static std::string lockPath(const std::string& recordPath) { return recordPath + ".lock"; }

private:
    int fd_ = -1;
};

} // namespace stiromat::event
