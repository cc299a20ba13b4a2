// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

class DriveTickTest : public FormFixture {
protected:
    // Leaves a run in progress with an empty call record, so the commands compared in the tests
    // come from ticks alone.
    DriveTickTest() {
        form.Activate();
        enterPlayer();
        form.clickStart();
        forgetCalls();
    }

    // Only places the stick; the form reads it at the next tick.
    void stick(std::uint32_t x, std::uint32_t y) { joystick.position = {x, y}; }

    // Returns the raw x and y, both deflections, the motor set and the direction, in the order the
    // expected lists use.
    std::vector<std::string> displays() {
        return {text(Control::TxtX),  text(Control::TxtY),  text(Control::TxtDX),
                text(Control::TxtDY), text(Control::Text1), text(Control::Text2)};
    }
};

// The expected values are kept as text because the same strings are compared with the displays and
// built into the brick commands.
struct Position {
    const char* name;
    std::uint32_t x, y;
    const char* dx;
    const char* dy;
    const char* motorSet;
    const char* direction;
};

void PrintTo(const Position& c, std::ostream* os) {
    *os << c.name;
}

class StickPositions : public DriveTickTest, public ::testing::WithParamInterface<Position> {};

TEST_P(StickPositions, ShowAndSendWhatThePositionMeans) {
    const Position& p = GetParam();
    // With the previous set equal to the new one, the tick has no old set to switch with "out 1,",
    // so each position gives the same five commands.
    state().PreviousMotorSet = static_cast<std::int16_t>(std::stoi(p.motorSet));
    stick(p.x, p.y);
    form.timer();
    EXPECT_EQ(displays(), (std::vector<std::string>{std::to_string(p.x), std::to_string(p.y), p.dx,
                                                    p.dy, p.motorSet, p.direction}));
    const std::string set = p.motorSet;
    EXPECT_EQ(brick->commands,
              (std::vector<std::string>{"dir " + std::string(p.direction) + "," + set,
                                        "out 2," + set, "setv 31,2,1", "poll 9,2", "poll 9,1"}));
}

// Deflection is the distance from the centre 32728 divided by 100, with y reversed so that forward
// is positive. For example, x = 65535 gives 32807 / 100 = 328.07, and y = 65535 gives -328.07.
INSTANTIATE_TEST_SUITE_P(
    Typical, StickPositions,
    ::testing::Values(Position{"centred", 32728, 32728, "0", "0", "4", "0"},
                      Position{"forward", 32728, 0, "0", "327.28", "3", "2"},
                      Position{"back", 32728, 65535, "0", "-328.07", "3", "0"},
                      Position{"left", 0, 32728, "-327.28", "0", "4", "0"},
                      Position{"right", 65535, 32728, "328.07", "0", "4", "0"},
                      Position{"forwardLeft", 0, 0, "-327.28", "327.28", "1", "2"},
                      Position{"forwardRight", 65535, 0, "328.07", "327.28", "2", "2"},
                      Position{"backLeft", 0, 65535, "-327.28", "-328.07", "1", "0"},
                      Position{"backRight", 65535, 65535, "328.07", "-328.07", "2", "0"}),
    [](const ::testing::TestParamInfo<Position>& position) {
        return std::string(position.param.name);
    });

// A raw stick position at or just past the edge of a band, with the motor set and direction it
// should select.
struct Band {
    std::uint32_t x, y;
    const char* motorSet;
    const char* direction;
};

void PrintTo(const Band& b, std::ostream* os) {
    *os << b.x << "_" << b.y;
}

class BandEdges : public DriveTickTest, public ::testing::WithParamInterface<Band> {};

TEST_P(BandEdges, EveryTestIsStrict) {
    const Band& b = GetParam();
    stick(b.x, b.y);
    form.timer();
    EXPECT_EQ(text(Control::Text1), b.motorSet);
    EXPECT_EQ(text(Control::Text2), b.direction);
    // The direction command is the first of the tick, so the front of the list is enough to
    // compare.
    EXPECT_EQ(brick->commands.front(), std::string("dir ") + b.direction + "," + b.motorSet);
}

// The neutral band is 32728 plus or minus 5000, with both ends inside it. At y = 0, x = 37728
// still selects set 3 and 37729 selects set 2. With y inside the band the set is 4 however far x
// is moved.
INSTANTIATE_TEST_SUITE_P(
    Edges, BandEdges,
    ::testing::Values(Band{37728, 0, "3", "2"}, Band{37729, 0, "2", "2"}, Band{27728, 0, "3", "2"},
                      Band{27727, 0, "1", "2"}, Band{0, 27728, "4", "0"}, Band{0, 27727, "1", "2"},
                      Band{0, 37728, "4", "0"}, Band{0, 37729, "1", "0"},
                      Band{65535, 37728, "4", "0"}, Band{65535, 27728, "4", "0"},
                      Band{32728, 37729, "3", "0"}, Band{32728, 27727, "3", "2"}));

TEST_F(DriveTickTest, FiveTicksFromStartUp) {
    struct Tick {
        std::uint32_t x, y;
        std::vector<std::string> commands;
        std::int16_t previous;
    };
    // "out 1," names the previous motor set and is sent only when the set changes. The sets go 1,
    // 4, 4, 3, 1, 1, counting the 1 in force at the start, so the second and fifth ticks leave
    // that command out.
    const Tick ticks[] = {
        {32728, 32728, {"dir 0,4", "out 1,1", "out 2,4", "setv 31,2,1"}, 4},
        {32728, 32728, {"dir 0,4", "out 2,4", "setv 31,2,1"}, 4},
        {32728, 0, {"dir 2,3", "out 1,4", "out 2,3", "setv 31,2,1"}, 3},
        {0, 0, {"dir 2,1", "out 1,3", "out 2,1", "setv 31,2,1"}, 1},
        {0, 0, {"dir 2,1", "out 2,1", "setv 31,2,1"}, 1},
    };
    for (const Tick& t : ticks) {
        brick->commands.clear();
        stick(t.x, t.y);
        form.timer();
        std::vector<std::string> expected = t.commands;
        // Both sensor polls close every tick here, so the table lists only the drive commands.
        expected.insert(expected.end(), {"poll 9,2", "poll 9,1"});
        EXPECT_EQ(brick->commands, expected);
        EXPECT_EQ(state().PreviousMotorSet, t.previous);
    }
}

// A read that fails is no deflection: with no stick, from the first tick or
// pulled out mid-run, the model stands with its lamp on and the window shows
// a centred stick.
TEST_F(DriveTickTest, AStickThatDoesNotAnswerSteersAsACentredStick) {
    struct Tick {
        bool present;
        std::vector<std::string> commands;
    };
    const std::vector<std::string> centred{"32728", "32728", "0", "0", "4", "0"};
    const Tick ticks[] = {
        {false, {"dir 0,4", "out 1,1", "out 2,4", "setv 31,2,1"}},
        {true, {"dir 2,3", "out 1,4", "out 2,3", "setv 31,2,1"}},
        {false, {"dir 0,4", "out 1,3", "out 2,4", "setv 31,2,1"}},
        {false, {"dir 0,4", "out 2,4", "setv 31,2,1"}},
    };
    // The position stays forward throughout and only the stick's presence changes. A tick that
    // used the position in spite of a failed read would send "dir 2,3" and be caught.
    stick(32728, 0);
    for (const Tick& t : ticks) {
        brick->commands.clear();
        joystick.present = t.present;
        form.timer();
        std::vector<std::string> expected = t.commands;
        expected.insert(expected.end(), {"poll 9,2", "poll 9,1"});
        EXPECT_EQ(brick->commands, expected);
        // With the stick present the displays show the forward position, so only the ticks without
        // it are compared with the centred values.
        if (!t.present) {
            EXPECT_EQ(displays(), centred);
        }
    }
}

TEST_F(DriveTickTest, SecondsCountFromTheStartAcrossMidnight) {
    // Five seconds past midnight gives 5 - 86390 = -86385, and adding the 86400 seconds of a day
    // makes 15. At 23:59:55 the difference is 86395 - 86390 = 5 and needs no correction.
    state().RunStartSeconds = 86390; // started at 23:59:50
    clock.time = {0, 0, 5};
    form.timer();
    EXPECT_EQ(text(Control::LblTijd), "15");
    clock.time = {23, 59, 55};
    form.timer();
    EXPECT_EQ(text(Control::LblTijd), "5");
}

// One failing command and how far the tick got before it, told by the commands sent, the motor set
// remembered and whether the seconds were updated.
struct TickFailure {
    const char* failingCommand;
    std::vector<std::string> sent; // before the brick test, including the failing one
    std::int16_t previousAfter;
    bool secondsShown;
};

void PrintTo(const TickFailure& c, std::ostream* os) {
    *os << c.failingCommand;
}

class TickFailures : public DriveTickTest, public ::testing::WithParamInterface<TickFailure> {};

TEST_P(TickFailures, EndTheTickAndRunTheBrickTestOnce) {
    const TickFailure& c = GetParam();
    // Stick forward from motor set 1, so the tick sends "out 1,1".
    stick(32728, 0);
    // Blanked so that finding 32728 afterwards proves the position is displayed before the first
    // command can fail.
    controls().setText(Control::TxtX, "");
    clock.advance(7);
    brick->failOn(std::string("SendCommand ") + c.failingCommand, LibraryFailure);
    form.timer();

    std::vector<std::string> expected = c.sent;
    expected.insert(expected.end(), "sound 3"); // the brick test's
    EXPECT_EQ(brick->commands, expected);
    // The failed tick must start the brick test once, not again for each command left out.
    EXPECT_EQ(std::count(brick->calls.begin(), brick->calls.end(), "QueryValue 6"), 1);
    EXPECT_EQ(state().PreviousMotorSet, c.previousAfter);
    EXPECT_EQ(text(Control::LblTijd), c.secondsShown ? "7" : "0");
    EXPECT_EQ(text(Control::TxtX), "32728");
    EXPECT_EQ(status(), "Ok");
    EXPECT_TRUE(controls().timerEnabled());

    // The next tick runs the whole sequence again.
    brick->clearFailures();
    brick->commands.clear();
    form.timer();
    std::vector<std::string> next = {"dir 2,3", "out 2,3", "setv 31,2,1", "poll 9,2", "poll 9,1"};
    // The new set is remembered only once "out 1,1" has succeeded. After an earlier failure the
    // old set is still 1, and the command goes again right after "dir".
    if (c.previousAfter == 1) // the motor set still differs: "out 1,1" goes again
        next.insert(next.begin() + 1, "out 1,1");
    EXPECT_EQ(brick->commands, next);
}

// The table fixes the order within a tick: the set is remembered after "out 1,1" and before "out
// 2,3" is answered, and the seconds are shown after "out 2,3" and before "setv" is answered. A
// failure at either poll leaves both in place.
INSTANTIATE_TEST_SUITE_P(
    EachStep, TickFailures,
    ::testing::Values(
        TickFailure{"dir 2,3 2 0 omitted", {"dir 2,3"}, 1, false},
        TickFailure{"out 1,1 2 0 omitted", {"dir 2,3", "out 1,1"}, 1, false},
        TickFailure{"out 2,3 2 0 omitted", {"dir 2,3", "out 1,1", "out 2,3"}, 3, false},
        TickFailure{
            "setv 31,2,1 2 0 omitted", {"dir 2,3", "out 1,1", "out 2,3", "setv 31,2,1"}, 3, true},
        TickFailure{"poll 9,2 2 0 empty",
                    {"dir 2,3", "out 1,1", "out 2,3", "setv 31,2,1", "poll 9,2"},
                    3,
                    true},
        TickFailure{"poll 9,1 2 0 empty",
                    {"dir 2,3", "out 1,1", "out 2,3", "setv 31,2,1", "poll 9,2", "poll 9,1"},
                    3,
                    true}));

TEST_F(DriveTickTest, AJoystickOutsideTheSignedRangeIsAnOverflowOfTheTick) {
    // Read as signed, this is -2147483648, the lowest 32-bit value, so taking the centre 32728
    // from it overflows. The raw value is already on display by then, but no drive command has
    // gone out.
    stick(0x80000000u, 32728);
    form.timer();
    EXPECT_EQ(text(Control::TxtX), "-2147483648");
    EXPECT_EQ(brick->commands, std::vector<std::string>{"sound 3"});
    EXPECT_EQ(status(), "Ok");
}

TEST_F(DriveTickTest, ATimerEventWhileTheTopScoreBoxIsOpenAddsNoSecondEntry) {
    brick->commandResult = [](const std::string& text) { return text == "poll 9,2" ? 1 : 60; };
    int nested = 0;
    // Plays the timer events that can arrive while a modal box is open. If one of them ran a full
    // tick, it would finish again and open another box, and nested would pass 1.
    messageBox.onShow = [&](const std::string&) {
        ++nested;
        form.timer();
        form.timer();
    };
    form.timer();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(controls().list1().size(), 1u);
    EXPECT_FALSE(controls().timerEnabled());
    // The command sent at the finish goes out once, although timer() was entered three times.
    EXPECT_EQ(std::count(brick->commands.begin(), brick->commands.end(), "out 1,7"), 1);
}

TEST_F(DriveTickTest, AFailingFinishRunsTheBrickTestAndTheRunGoesOn) {
    brick->commandResult = [](const std::string& text) { return text == "poll 9,2" ? 1 : 60; };
    // Two ways for a finish to fail: the brick refuses the command, or the score does not fit 16
    // bits. 40000 seconds into the run the score would be 1000 - 40000 = -39000.
    const std::pair<const char*, std::string> failures[] = {
        {"out 1,7", "failing stop command"},
        {"", "score below -32768"},
    };
    for (const auto& [failing, why] : failures) {
        brick->clearFailures();
        if (*failing)
            brick->failOn(std::string("SendCommand ") + failing + " 2 0 omitted", LibraryFailure);
        else
            state().RunStartSeconds = 12 * 3600 - 40000; // 40000 seconds into the run
        // Cleared for each case so that the count of brick tests below belongs to this tick alone.
        forgetCalls();
        form.timer();
        EXPECT_EQ(std::count(brick->calls.begin(), brick->calls.end(), "QueryValue 6"), 1) << why;
        EXPECT_EQ(status(), "Ok") << why;
        EXPECT_TRUE(controls().list1().empty()) << why;
        EXPECT_TRUE(controls().timerEnabled()) << why;
        // The start button stays hidden because the run has not ended.
        EXPECT_FALSE(controls().startVisible()) << why;
    }

    brick->clearFailures();
    // With the failures gone, the same run can still finish: 60 seconds and no points give 1000 -
    // 60 = 940.
    state().RunStartSeconds = 12 * 3600 - 60;
    form.timer();
    ASSERT_EQ(controls().list1().size(), 1u);
    EXPECT_EQ(controls().list1().at(0).substr(0, 5), "940  ");
    // The finish has turned the timer off, so another event adds no second entry.
    form.timer();
    EXPECT_EQ(controls().list1().size(), 1u);
}

TEST_F(DriveTickTest, TicksStopWithTheTimer) {
    controls().setTimerEnabled(false);
    brick->calls.clear();
    // Calls the handler directly, as an event already on its way would; the handler itself has to
    // see that the timer is off.
    form.timer();
    EXPECT_TRUE(brick->calls.empty());
}

TEST_F(DriveTickTest, AWholeRunFromStartToTheListedEntry) {
    // Start at 10:00:00; drive forward for three ticks, off the track on
    // the second, and reach the finish on the third, 42 seconds in.
    clock.time = {10, 0, 0};
    // The fixture has already started a run. Starting again after setting the clock makes 10:00:00
    // the moment the seconds count from.
    form.clickStart();
    forgetCalls();
    stick(32728, 0);
    int tick = 0;
    // The lambda holds the counter by reference, so the readings change as the loop below raises
    // it before each tick.
    brick->commandResult = [&tick](const std::string& text) {
        if (text == "poll 9,2")
            return tick == 3 ? 1 : 0;
        if (text == "poll 9,1")
            return tick == 2 ? 20 : 70;
        return 0;
    };
    for (const int seconds : {1, 20, 42}) {
        ++tick;
        clock.time = {10, 0, seconds};
        form.timer();
    }
    // Only the first tick changes the motor set, so it sends six commands and the next two send
    // five each. With "out 1,7" at the finish that makes 17.
    EXPECT_EQ(brick->commands,
              (std::vector<std::string>{"dir 2,3", "out 1,1", "out 2,3", "setv 31,2,1", "poll 9,2",
                                        "poll 9,1", "dir 2,3", "out 2,3", "setv 31,2,1", "poll 9,2",
                                        "poll 9,1", "dir 2,3", "out 2,3", "setv 31,2,1", "poll 9,2",
                                        "poll 9,1", "out 1,7"}));
    ASSERT_EQ(controls().list1().size(), 1u);
    // 42 seconds and one penalty of 10 points give 1000 - 42 - 10 = 948.
    EXPECT_EQ(controls().list1().at(0), "948  Anna Dorpsstraat 1 1234 AB Ergens");
    EXPECT_EQ(text(Control::LblPunt), "10");
    EXPECT_EQ(text(Control::LblTijd), "42");
    // The last course reading stays on show after the finish.
    EXPECT_EQ(text(Control::Text6), "70");
    EXPECT_FALSE(controls().timerEnabled());
    EXPECT_TRUE(controls().startVisible());

    form.timer(); // the timer is off: nothing more goes to the brick
    EXPECT_EQ(brick->commands.size(), 17u);
}

} // namespace
} // namespace stiromat::test
