// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StickChoice.h"
#include "form/Form.h"
#include "support/FakeBrick.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace stiromat::test {
namespace {

// A run in progress whose ticks read the stick through the choice: the
// hardware stick, and an on-screen stick that the course window may offer.
class StickChoiceTick : public ::testing::Test {
protected:
    FakeJoystick hardware;
    FakeJoystick onScreen;
    bool offered = true;
    // The lambda looks at offered anew at each call, so a test can withdraw the on-screen stick at
    // will; null says that none is offered.
    StickChoice choice{hardware, [this] { return offered ? &onScreen : nullptr; }};
    FakeMessageBox messageBox;
    FakeHelp help;
    FakeClock clock;
    // Declared last, after everything it is built from, and so destroyed first.
    Form form{{[] { return std::make_unique<FakeBrick>(); }, messageBox, help, clock, choice}};

    StickChoiceTick() {
        // The two positions differ in both coordinates, so the text from shown() tells which stick
        // was read.
        hardware.position = {100, 200};
        onScreen.position = {300, 400};
        form.Load();
        form.typed(Control::Text3, "Anna");
        form.typed(Control::Text4, "Dorpsstraat 1");
        form.typed(Control::Text5, "1234 AB Ergens");
        form.clickStart();
    }

    std::string shown() {
        return form.controls().text(Control::TxtX) + "," + form.controls().text(Control::TxtY);
    }
};

// One row per state of the two sticks: shown is the expected "x,y" text, and onScreenReads counts
// the reads in one tick, not in the whole test.
struct Sources {
    const char* name;
    bool hardwarePresent;
    bool onScreenOffered;
    const char* shown;
    int onScreenReads;
};

class EachSource : public StickChoiceTick, public ::testing::WithParamInterface<Sources> {};

TEST_P(EachSource, AsksEachSourceAtMostOncePerTickAndTakesTheFirstThatAnswers) {
    const Sources& c = GetParam();
    hardware.present = c.hardwarePresent;
    offered = c.onScreenOffered;
    constexpr int Ticks = 3;
    for (int i = 0; i < Ticks; ++i)
        form.timer();
    EXPECT_EQ(shown(), c.shown);
    // The counter is not reset after the fixture's start-up, so a read in Load() or clickStart()
    // would fail this too.
    EXPECT_EQ(hardware.reads, Ticks);
    // For "onScreen" this is 1 * 3 = 3 reads; for "hardware" it is 0, since a hardware stick that
    // answers must leave the other unasked.
    EXPECT_EQ(onScreen.reads, c.onScreenReads * Ticks);
}

INSTANTIATE_TEST_SUITE_P(StickChoice, EachSource,
                         ::testing::Values(Sources{"hardware", true, true, "100,200", 0},
                                           Sources{"onScreen", false, true, "300,400", 1},
                                           Sources{"none", false, false, "32728,32728", 0}),
                         [](const auto& param) { return std::string(param.param.name); });

// The on-screen stick stays offered throughout, so the second tick shows both that an absent
// hardware stick is asked again and that it goes first once present.
TEST_F(StickChoiceTick, AStickPluggedInDuringTheRunTakesOverAtTheNextTick) {
    hardware.present = false;
    form.timer();
    EXPECT_EQ(shown(), "300,400");
    hardware.present = true;
    form.timer();
    EXPECT_EQ(shown(), "100,200");
}

} // namespace
} // namespace stiromat::test
