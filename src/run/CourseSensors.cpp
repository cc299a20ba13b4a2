// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/CourseSensors.h"

#include "controls/FormContext.h"
#include "controls/NumberText.h"
#include "run/RunControl.h"

#include <string>

namespace stiromat {

// Polls the two sensors over the link and keeps its results in the captions. A reading goes into
// Text6, and the points are read back from LblPunt, raised by 10 and written again.
// ThresholdFromReading later parses Text6, so it works on whatever that text holds at the click.
CourseSensors::CourseSensors(const FormContext& form, RunControl& run) : form_(form), run_(run) {}

void CourseSensors::CheckCourseSensors() {
    Controls& controls = form_.controls;
    std::int32_t second = 0;
    std::int32_t first = 2;
    std::string finishPoll = "poll 9,2";
    const bool finish =
        form_.link().SendCommand(finishPoll, first, second, OptionalValue::Empty) == 1;
    first = 2;
    std::string coursePoll = "poll 9,1";
    const std::int32_t reading =
        form_.link().SendCommand(coursePoll, first, second, OptionalValue::Empty);

    controls.setText(Control::Text6, std::to_string(reading));
    // The comparison is strict: a reading equal to the threshold costs nothing.
    if (reading < static_cast<std::int32_t>(form_.state.PenaltyThreshold)) {
        const double points = localeToDouble(controls.text(Control::LblPunt)) + 10;
        controls.setText(Control::LblPunt, shortestText(points));
    }
    // The finish is polled first but acted on last, because FinishRun scores from LblPunt and a
    // penalty of this same check has to be in it by then.
    if (finish)
        run_.FinishRun();
}

void CourseSensors::ThresholdFromReading() {
    try {
        form_.state.PenaltyThreshold = localeToInt16(form_.controls.text(Control::Text6));
    } catch (const Failure& failure) {
        // A text that is no 16-bit number keeps the old threshold; the player
        // is told why, as every other reported failure is.
        form_.status.report(failure);
    }
}

} // namespace stiromat
