// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/GameRecord.h"

#include "event/RecordAtPath.h"
#include "event/RecordFailure.h"
#include "event/RecordFile.h"
#include "event/RecordWriter.h"
#include "event/RescueFile.h"
#include "event/RunStamp.h"
#include "event/StationLock.h"

#include <algorithm>

namespace stiromat::event {

GameRecord::GameRecord(const std::string& path, const std::string& station)
    : path_(path), station_(station) {
    // Nothing is made beside a file that is not ours, not even the lock.
    if (!RecordFile::isNew(path_))
        RecordFile::inspect(path_);
    RecordFile::makeFolders(path_);
    lock_ = std::make_unique<StationLock>(path_, "the game at station " + station_);
    record_ = std::make_unique<RecordAtPath>(path_, RecordWriter::Creation::IfMissing);
    listRuns();
}

void GameRecord::listRuns() {
    runsSoFar_.clear();
    for (const Run& run : record_->runs())
        runsSoFar_.push_back({run.name, run.streetAndNumber, run.postcodeAndTown, run.seconds,
                              run.points, static_cast<std::int16_t>(run.score)});
}

GameRecord::~GameRecord() = default;

std::vector<FinishedRun> GameRecord::runsSoFar() {
    return runsSoFar_;
}

RecordReport GameRecord::keep(const FinishedRun& run) {
    const std::size_t waitedBefore = waiting_.size();
    waiting_.push_back({newRunId(), station_, run.name, run.streetAndNumber, run.postcodeAndTown,
                        run.seconds, run.points, run.score,
                        utcTime(std::chrono::system_clock::now())});
    RecordReport report = save(FinishWait);
    report.caughtUp = std::min(report.caughtUp, waitedBefore);
    return report;
}

RecordReport GameRecord::saveWaiting() {
    if (!waiting_.empty())
        return save(std::chrono::milliseconds(0));
    if (record_->intact())
        return {};
    // Between runs a record removed, put back or replaced at its path is
    // followed at once, so that the station's outbox, which waits for the
    // game to let the old file go, sends what the one there holds. With no
    // run waiting there is nothing to say when that fails.
    RecordReport report = save(std::chrono::milliseconds(0));
    report.failure.reset();
    return report;
}

RescueReport GameRecord::rescue(RescueFile* file) {
    RescueReport report;
    if (waiting_.empty())
        return report;
    report.saved = save(FinishWait).caughtUp;
    if (waiting_.empty())
        return report;
    if (!file) {
        report.lost = waiting_.size();
        return report;
    }
    try {
        file->keep({waiting_.begin(), waiting_.end()});
        report.rescued = waiting_.size();
        waiting_.clear();
    } catch (const Failure& failure) {
        report.lost = waiting_.size();
        report.failure = failure;
    }
    return report;
}

std::size_t GameRecord::takeIn(const std::vector<Run>& runs) {
    const std::size_t before = record_->runs().size();
    try {
        record_->writer(FinishWait).append(runs);
    } catch (const Failure& failure) {
        record_->failed(failure);
        throw;
    }
    listRuns();
    return runsSoFar_.size() - before;
}

RecordReport GameRecord::save(std::chrono::milliseconds wait) {
    RecordReport report;
    try {
        RecordWriter& writer = record_->writer(wait, &report.reopened);
        while (!waiting_.empty()) {
            writer.append(waiting_.front());
            waiting_.pop_front();
            ++report.caughtUp;
        }
    } catch (const Failure& failure) {
        record_->failed(failure);
        report.failure = Failure(failure.code(), causeOf(failure, path_));
    }
    report.waiting = waiting_.size();
    return report;
}

} // namespace stiromat::event
