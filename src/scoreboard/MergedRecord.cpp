// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/MergedRecord.h"

#include "event/RecordWriter.h"
#include "event/StationLock.h"

namespace stiromat::scoreboard {

MergedRecord::MergedRecord(const std::string& path)
    : lock_(std::make_unique<event::StationLock>(path, "the scoreboard")),
      writer_(std::make_unique<event::RecordWriter>(path)) {}

MergedRecord::~MergedRecord() = default;

std::vector<event::Run> MergedRecord::runs() {
    return writer_->runs();
}

void MergedRecord::keep(std::vector<event::Run> runs) {
    for (event::Run& run : runs) {
        run.streetAndNumber.clear();
        run.postcodeAndTown.clear();
    }
    writer_->append(runs);
}

} // namespace stiromat::scoreboard
