// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WindowState.h"
#include "brick/BrickCheck.h"
#include "brick/StartUp.h"
#include "controls/Controls.h"
#include "controls/FormContext.h"
#include "controls/StatusLine.h"
#include "run/CourseSensors.h"
#include "run/DriveTick.h"
#include "run/RunControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace stiromat {

class ClockInterface;
class HelpInterface;
class JoystickInterface;
class MessageBoxInterface;

// The platform services the window's routines reach through interfaces.
struct FormServices {
    std::function<std::unique_ptr<tarn>()> makeBrickLink;
    MessageBoxInterface& messageBox;
    HelpInterface& help;
    ClockInterface& clock;
    JoystickInterface& joystick;
    EventRecordInterface& record = NoEventRecord::instance();
};

// The run as the audience may follow it: which run (counted from the
// start), whether it goes on, the player's name and the seconds and
// penalty points so far; nothing else of the player.
struct RunSoFar {
    std::size_t run = 0;
    bool going = false;
    std::string name;
    std::int64_t seconds = 0;
    std::int64_t points = 0;
};

// The window without its widgets: the window state, the controls' contents
// and one entry point for each event the window handles. A view forwards
// events here and shows what Controls announces.
class Form {
public:
    explicit Form(FormServices services);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Fails when the library object cannot be made; the program cannot go on.
    // The runs of the event so far go into the high-score list.
    void Load();
    void Activate();
    void Terminate();

    void clickStart();
    void clickText6();
    void clickTest();
    void clickHelp();
    void timer();
    // Now and then between runs: runs that wait for the event record are
    // tried again.
    void saveWaitingRuns();
    // A word for the organiser on the status line, between runs only (a
    // run's line is the run's), and never in the place of the line that
    // says runs wait to be saved; false when it was not shown.
    bool showNotice(const std::string& line);
    // Who hears each line about the event record as the status line shows
    // it.
    void tellRecordNoticesTo(RecordNotice::Told told) { run_.tellRecordNoticesTo(std::move(told)); }
    // How many finished runs wait to be saved in the event record.
    std::size_t runsWaiting() const { return run_.runsWaiting(); }

    RunSoFar runSoFar() const;

    // The player's typing reaches the core only through here.
    void typed(Control control, std::string text);

    Controls& controls() { return controls_; }
    WindowState& state() { return state_; }

private:
    FormServices services_;
    WindowState state_;
    Controls controls_;
    StatusLine status_;
    FormContext context_;
    BrickCheck brickCheck_;
    StartUp startUp_;
    RunControl run_;
    CourseSensors sensors_;
    DriveTick driveTick_;
    bool inTick_ = false;
    std::size_t runsStarted_ = 0;
    // Until a run's first tick the window still shows the last run's seconds.
    bool ticked_ = false;
};

} // namespace stiromat
