// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/MergedRecord.h"

#include "base/Failure.h"
#include "event/RecordAtPath.h"
#include "event/StationLock.h"

namespace stiromat::scoreboard {

namespace {

// A write that waits no longer than the board can spare.
constexpr std::chrono::milliseconds LockWait{250};

} // namespace

// Claims the path with the lock before opening the record there, and adds runs without their
// addresses. The members are made in the order path_, lock_, record_ and destroyed in reverse, so
// the lock is held for as long as the record is open.
MergedRecord::MergedRecord(const std::string& path)
    : path_(path), lock_(std::make_unique<event::StationLock>(path, "the scoreboard")),
      record_(
          std::make_unique<event::RecordAtPath>(path_, event::RecordWriter::Creation::IfMissing)) {}

MergedRecord::~MergedRecord() = default;

std::vector<event::Run> MergedRecord::runs() {
    return record_->runs();
}

bool MergedRecord::intact() const {
    return record_->intact();
}

void MergedRecord::keep(std::vector<event::Run> runs) {
    for (event::Run& run : runs) {
        run.streetAndNumber.clear();
        run.postcodeAndTown.clear();
    }
    try {
        record_->writer(LockWait).append(runs);
    } catch (const Failure& failure) {
        // The record hears of the failure first, then the caller, who still has its own runs.
        record_->failed(failure);
        throw;
    }
}

} // namespace stiromat::scoreboard
