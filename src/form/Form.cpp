// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/Form.h"

#include "base/HelpInterface.h"
#include "base/PlayerBoxes.h"
#include "base/Texts.h"
#include "controls/NumberText.h"
#include "run/ScoreEntry.h"

#include <cmath>
#include <utility>

namespace stiromat {

Form::Form(FormServices services)
    : services_(std::move(services)),
      status_(controls_, services_.messageBox), context_{state_,          controls_,
                                                         status_,         services_.messageBox,
                                                         services_.clock, services_.joystick,
                                                         services_.record},
      brickCheck_(context_), startUp_(context_, brickCheck_), run_(context_),
      sensors_(context_, run_), driveTick_(context_, brickCheck_, sensors_) {}

void Form::Load() {
    state_.BrickLink = services_.makeBrickLink();
    state_.PortName.clear();
    // In the order they were played, so the list is as if they had all
    // been played since this start.
    for (const FinishedRun& run : services_.record.runsSoFar())
        controls_.addEntry(scoreEntry(run));
}

void Form::Activate() {
    startUp_.Run();
}

void Form::Terminate() {
    if (!state_.BrickLink)
        return;
    try {
        state_.BrickLink->CloseLink();
    } catch (const Failure&) {
        // The program is ending; there is no one left to tell.
    }
}

void Form::clickStart() {
    const bool going = controls_.timerEnabled();
    run_.Start();
    if (!going && controls_.timerEnabled()) {
        ++runsStarted_;
        ticked_ = false;
    }
}

void Form::clickText6() {
    sensors_.ThresholdFromReading();
}

void Form::clickTest() {
    brickCheck_.TestBrick();
}

void Form::clickHelp() {
    services_.help.showHelp(Texts::HelpFile, HelpInterface::ContentsTopic);
}

void Form::timer() {
    // A Timer event that falls due while a tick waits in a message box is
    // dropped: a finish yields one entry, and a failing brick cannot stack a
    // new box every 150 ms.
    if (inTick_ || !controls_.timerEnabled())
        return;
    struct Leave {
        bool& inTick;
        ~Leave() { inTick = false; }
    } leave{inTick_};
    inTick_ = true;
    driveTick_.Tick();
    ticked_ = true;
}

void Form::saveWaitingRuns() {
    run_.SaveWaitingRuns();
}

bool Form::showNotice(const std::string& line) {
    if (controls_.timerEnabled() || run_.showsWaitingRuns())
        return false;
    status_.show(line);
    return true;
}

RunSoFar Form::runSoFar() const {
    return {runsStarted_, controls_.timerEnabled(), controls_.text(Control::Text3),
            ticked_ ? std::llround(leadingNumber(controls_.text(Control::LblTijd))) : 0,
            std::llround(leadingNumber(controls_.text(Control::LblPunt)))};
}

void Form::typed(Control control, std::string text) {
    if (const auto limit = typingLimit(control))
        text = clipped(std::move(text), *limit);
    controls_.setText(control, std::move(text));
}

} // namespace stiromat
