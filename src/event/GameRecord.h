// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EventRecordInterface.h"
#include "event/Run.h"

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace stiromat::event {

class RecordWriter;
class StationLock;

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

    // How long a save at a finish waits for another program's lock; a try
    // between runs does not wait.
    static constexpr std::chrono::milliseconds FinishWait{250};

private:
    RecordReport save(std::chrono::milliseconds wait);

    std::string path_;
    std::string station_;
    std::unique_ptr<StationLock> lock_;
    std::unique_ptr<RecordWriter> writer_;
    std::vector<FinishedRun> runsSoFar_;
    std::deque<Run> waiting_;
};

} // namespace stiromat::event
