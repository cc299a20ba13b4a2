// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RunControl.h"

#include "base/MessageBoxInterface.h"
#include "base/RunScore.h"
#include "base/Texts.h"
#include "brick/SendCommand.h"
#include "controls/FormContext.h"
#include "controls/NumberText.h"
#include "run/ScoreEntry.h"
#include "run/SecondsOfDay.h"

#include <cmath>
#include <string>

namespace stiromat {

RunControl::RunControl(const FormContext& form)
    : form_(form), notice_(form.status, form.controls) {}

void RunControl::Start() {
    Controls& controls = form_.controls;
    if (controls.text(Control::Text5).empty() || controls.text(Control::Text4).empty() ||
        controls.text(Control::Text3).empty()) {
        form_.messageBox.show(Texts::AskForPlayer, Texts::BoxTitle);
        return;
    }
    controls.setTimerEnabled(true);
    controls.setText(Control::LblPunt, "0");
    form_.state.RunStartSeconds = SecondsOfDay(form_.clock);
    controls.setStartVisible(false);
}

void RunControl::FinishRun() {
    Controls& controls = form_.controls;
    sendCommand(form_.link(), "out 1,7");

    const double seconds = leadingNumber(controls.text(Control::LblTijd));
    const double points = leadingNumber(controls.text(Control::LblPunt));
    const std::int16_t score = roundToInt16(unroundedScore(seconds, points));
    const std::string scoreText = std::to_string(score);

    // Kept before anything waits on the player: a crash while the
    // congratulation is open loses nothing. A run the record cannot take
    // still goes into the list; the notice says why it was not saved.
    const RecordReport report = form_.record.keep(
        {controls.text(Control::Text3), controls.text(Control::Text4),
         controls.text(Control::Text5), std::llround(seconds), std::llround(points), score});
    waiting_ = report.waiting;
    notice_.finished(report);

    // An ordinal text test, not a numeric one: it agrees with the scores
    // only while they all have three digits, and that is how it is meant.
    const std::string last = controls.list1().empty() ? std::string() : controls.list1().last();
    if (scoreText > last.substr(0, 3))
        form_.messageBox.show(Texts::NewTopScorer, Texts::BoxTitle);

    controls.addEntry(scoreEntry(scoreText, controls.text(Control::Text3),
                                 controls.text(Control::Text4), controls.text(Control::Text5)));
    controls.setTimerEnabled(false);
    controls.setStartVisible(true);
}

void RunControl::SaveWaitingRuns() {
    if (form_.controls.timerEnabled())
        return;
    const RecordReport report = form_.record.saveWaiting();
    waiting_ = report.waiting;
    notice_.retried(report);
}

} // namespace stiromat
