// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ChildProcess.h"
#include "support/VirtualDisplay.h"
#include "support/XDisplay.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::test {

// The real game program (STIROMAT_PROGRAM) on a virtual X screen of its
// own, and a person at that screen: it starts the program there, finds a
// window once it stands still where it goes, and fills in the game window's
// controls at the places the window's design gives them, in twips. Which
// brick the game talks to, what a run does and what to check of it are the
// test's own; a program started here is the caller's, to end before the
// screen goes.
class GameOnScreen {
public:
    static constexpr const char* GameTitle = "Stiromat-Orn";
    // The screens players have, from the smallest up.
    static constexpr VirtualDisplay::Size PlayersScreens[] = {
        {1024, 768}, {1280, 1024}, {1366, 768}, {1920, 1080}};
    // The player typed into the form: name, street and number, postcode and
    // town.
    static constexpr const char* PlayerName = "Anna";
    static constexpr const char* PlayerStreet = "Dorpsstraat 1";
    static constexpr const char* PlayerTown = "1234 AB Ergens";

    struct Shown {
        XDisplay::Window window = 0;
        XDisplay::Rect place;
    };

    explicit GameOnScreen(VirtualDisplay::Size size = {1280, 1024});

    // Whether Xvfb runs and the person's connection to it is open.
    bool running() { return screen_.running() && display_.open(); }
    XDisplay& display() { return display_; }

    // The game on this screen, with these variables (TARN_PORT, …) added
    // to the screen's environment.
    std::unique_ptr<ChildProcess>
    startGame(const std::vector<std::string>& environment,
              const std::vector<std::string>& arguments = {},
              ChildProcess::Errors errors = ChildProcess::Errors::Inherited);

    // The window of this title once it is shown within the time and has then
    // stood still; nothing when it did not open or kept moving.
    std::optional<Shown> settled(const std::string& title,
                                 std::chrono::milliseconds within = std::chrono::seconds(20));

    // Fills in the player in the game window at this place and presses
    // Start.
    void enterPlayerAndPressStart(const XDisplay::Rect& game);
    // The same, and whether the Start button then changes within the time,
    // as it does when the run starts and it goes.
    bool startRun(const XDisplay::Rect& game, std::chrono::milliseconds within);

private:
    // A control's place in the window's design.
    struct Twips {
        int left;
        int top;
        int width;
        int height;
    };
    // The player's name, street and number, postcode and town; the button.
    static constexpr Twips Text3{5280, 3840, 2415, 375};
    static constexpr Twips Text4{5280, 4320, 2415, 375};
    static constexpr Twips Text5{5280, 4800, 2415, 375};
    static constexpr Twips CmdStart{600, 3720, 2655, 855};

    // Clicks the middle of a control of the game window at this place.
    void clickControl(const XDisplay::Rect& game, Twips control);

    VirtualDisplay screen_;
    XDisplay display_;
};

} // namespace stiromat::test
