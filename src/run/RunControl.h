// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/FormContext.h"
#include "run/RecordNotice.h"

#include <cstddef>
#include <utility>

namespace stiromat {

// Starting a run on "Start" and finishing it at the finish: stops the
// motors, scores the run from the two captions, keeps it in the event
// record, congratulates a new top score and adds the entry to the
// high-score list. Ticks and sensors are the drive tick's and the sensor
// check's; how the record stores a run is the record's.
class RunControl {
public:
    explicit RunControl(const FormContext& form);

    void Start();
    void FinishRun();
    // Runs that wait for the record are tried again, never during a run: a
    // slow disk must not hold up a drive tick.
    void SaveWaitingRuns();

    // How many runs waited for the record after its last report.
    std::size_t runsWaiting() const { return waiting_; }
    bool showsWaitingRuns() const { return notice_.showsWaitingRuns(); }
    void tellRecordNoticesTo(RecordNotice::Told told) { notice_.tellShownLinesTo(std::move(told)); }

private:
    FormContext form_;
    RecordNotice notice_;
    std::size_t waiting_ = 0;
};

} // namespace stiromat
