// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EventRecordInterface.h"
#include "event/Run.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::event {

class RecordAtPath;
class RescueFile;
class StationLock;

// How the runs that waited fared as the game ended: how many went into the
// record at the last try, how many into the rescue file, and why any that
// are in neither could not be kept there.
struct RescueReport {
    std::size_t saved = 0;
    std::size_t rescued = 0;
    std::size_t lost = 0;
    std::optional<Failure> failure;
};

// The event record of one game, as the rules reach it: claims the record
// for its station, gives each finished run its id and finish time, and
// saves it at once; a run that cannot be saved waits in memory, in order,
// and goes in before the next one, or when asked again. A record that is
// gone, replaced or was damaged is opened afresh at the next try, never
// made anew. Showing what happened is the rules'.
class GameRecord final : public EventRecordInterface {
public:
    // Opens or makes the record for the station; a file that is not a
    // record, a damaged or newer one, and one another game holds are
    // refused with the file's name and the cause, and nothing is written.
    GameRecord(const std::string& path, const std::string& station);
    ~GameRecord() override;

    std::vector<FinishedRun> runsSoFar() override;
    RecordReport keep(const FinishedRun& run) override;
    RecordReport saveWaiting() override;

    // As the game ends: one last try to save the runs that wait, waiting
    // for a lock as a finish does, and what still cannot be saved goes to
    // the rescue file; without one, it is lost.
    RescueReport rescue(RescueFile* file);

    // Runs rescued when an earlier game ended, taken into the record in one
    // transaction, all or none; a run the record holds already, by its run
    // id, is not added again. They join the runs so far. Gives how many
    // were new; fails with the cause, nothing added.
    std::size_t takeIn(const std::vector<Run>& runs);

    // How long a save at a finish waits for another program's lock; a try
    // between runs does not wait.
    static constexpr std::chrono::milliseconds FinishWait{250};

private:
    RecordReport save(std::chrono::milliseconds wait);
    void listRuns();

    std::string path_;
    std::string station_;
    std::unique_ptr<StationLock> lock_;
    std::unique_ptr<RecordAtPath> record_;
    std::vector<FinishedRun> runsSoFar_;
    std::deque<Run> waiting_;
};

} // namespace stiromat::event
