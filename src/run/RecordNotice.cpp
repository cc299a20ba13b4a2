// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RecordNotice.h"

#include "controls/Controls.h"
#include "controls/ErrorLine.h"
#include "controls/StatusLine.h"

#include <utility>

namespace stiromat {

// Turns record reports into status lines and remembers the last one shown. Both finished and
// retried build their text with lineFor and pass it to show, which updates the remembered state.
// Comparing the caption with shown_ tells whether another message has taken the notice's place.
RecordNotice::RecordNotice(StatusLine& status, const Controls& controls)
    : status_(status), controls_(controls) {}

std::string RecordNotice::lineFor(const RecordReport& report) {
    if (report.failure) {
        std::string description = "Run not saved";
        // A single waiting run is not counted; with three the line starts "Run not saved (3 runs
        // wait): ".
        if (report.waiting > 1)
            description += " (" + std::to_string(report.waiting) + " runs wait)";
        return errorLine(
            Failure(report.failure->code(), description + ": " + report.failure->description()));
    }
    if (report.caughtUp == 1)
        return "Saved 1 run that waited";
    return "Saved " + std::to_string(report.caughtUp) + " runs that waited";
}

bool RecordNotice::stillShown() const {
    // Before the first notice shown_ is empty and would match an empty caption, hence the first
    // test.
    return !shown_.empty() && controls_.text(Control::txtResult) == shown_;
}

bool RecordNotice::showsWaitingRuns() const {
    return waitingShown_ && stillShown();
}

void RecordNotice::show(std::string line, bool waiting) {
    shown_ = line;
    waitingShown_ = waiting;
    status_.show(std::move(line));
    if (told_)
        told_(shown_);
}

void RecordNotice::finished(const RecordReport& report) {
    if (report.failure || (report.caughtUp > 0 && stillShown()))
        show(lineFor(report), report.failure.has_value());
}

void RecordNotice::retried(const RecordReport& report) {
    if (!stillShown() || (!report.failure && report.caughtUp == 0))
        return;
    // A retry that fails for the same cause gives the same line, which is neither shown nor told
    // again.
    if (const std::string line = lineFor(report); line != shown_)
        show(line, report.failure.has_value());
}

} // namespace stiromat
