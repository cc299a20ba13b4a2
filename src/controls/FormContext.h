// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/EventRecordInterface.h"
#include "base/Failure.h"
#include "base/WindowState.h"
#include "controls/Controls.h"
#include "controls/StatusLine.h"

namespace stiromat {

class ClockInterface;
class JoystickInterface;
class MessageBoxInterface;

// What every routine of the window reaches: the window state, the controls,
// the status line and the platform's services. It owns none of them.
struct FormContext {
    WindowState& state;
    Controls& controls;
    StatusLine& status;
    MessageBoxInterface& messageBox;
    ClockInterface& clock;
    JoystickInterface& joystick;
    // The organiser's record of the event; without one, nothing is kept.
    EventRecordInterface& record = NoEventRecord::instance();

    tarn& link() const {
        // Load creates the library object before any routine can run; a
        // program whose Load failed never gets this far.
        if (!state.BrickLink)
            throw Failure(91, "Object variable not set");
        return *state.BrickLink;
    }
};

} // namespace stiromat
