// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

using FormTest = FormFixture;

// Plays the form as its window would, by Load, Activate, clicks, typing and timer ticks, with
// fakes for the brick, the clock, the message box, the help and the record of runs. A run is
// entered, started and then moved on by timer(), which polls the brick and ends the run when the
// answer says so. Moving the fake clock between start and tick sets the run's seconds. Failures
// planted in the fakes show which errors reach the status line, the message box or the caller.
TEST_F(FormTest, LoadMakesTheLibraryObjectAndEmptiesThePortName) {
    EXPECT_NE(state().BrickLink, nullptr);
    EXPECT_EQ(state().PortName, "");
    EXPECT_TRUE(brick->calls.empty());
    EXPECT_EQ(state().PreviousMotorSet, 0);
    EXPECT_EQ(state().PenaltyThreshold, 0);
    EXPECT_EQ(text(Control::LblPunt), "0");
    EXPECT_EQ(text(Control::LblTijd), "0");
    EXPECT_TRUE(controls().startVisible());
    EXPECT_FALSE(controls().timerEnabled());
}

// The runs of the event so far give the list that playing them all in this
// session gives.
TEST_F(FormTest, LoadListsTheEventsRunsAsIfAllWerePlayedNow) {
    form.Activate();
    // With 1 for this poll a run ends at its first tick, so its seconds are exactly those the
    // clock is moved below.
    brick->commandResult = [](const std::string& text) { return text == "poll 9,2" ? 1 : 0; };
    // Three runs share 50 seconds and two share 58, so the order among equals is compared too,
    // along with a run of no seconds and long ones of 905 and 1100.
    const std::pair<const char*, int> played[] = {
        {"Piet", 58}, {"Anna", 50},  {"Bram", 50},  {"Aafke", 50},
        {"Zoë", 0},   {"Kees", 905}, {"Lot", 1100}, {"Mo", 58},
    };
    for (const auto& [name, seconds] : played) {
        enterPlayer();
        form.typed(Control::Text3, name);
        form.clickStart();
        clock.advance(seconds);
        form.timer();
        ASSERT_FALSE(controls().timerEnabled()) << name << " did not finish";
    }
    // The restarted form learns of the runs only through this record, so all eight must be in it
    // before the lists are compared.
    ASSERT_EQ(record.saved.size(), std::size(played));

    FakeEventRecord later;
    later.atStart = record.saved;
    // The form owns the brick; this pointer only looks at it, and is set when Load calls the
    // maker.
    FakeBrick* unused = nullptr;
    Form restarted({[&unused] {
                        auto made = std::make_unique<FakeBrick>();
                        unused = made.get();
                        return made;
                    },
                    messageBox, help, clock, joystick, later});
    restarted.Load();
    // Stops here on a difference in size, so that at(i) below stays within both lists.
    ASSERT_EQ(restarted.controls().list1().size(), controls().list1().size());
    for (std::size_t i = 0; i < controls().list1().size(); ++i)
        EXPECT_EQ(restarted.controls().list1().at(i), controls().list1().at(i)) << i;
    EXPECT_EQ(restarted.controls().text(Control::txtResult), "") << "loading says nothing";
    EXPECT_TRUE(unused->calls.empty());
}

TEST_F(FormTest, TerminateOnlyClosesTheLinkEvenDuringARun) {
    form.Activate();
    enterPlayer();
    form.clickStart();
    form.timer();
    // Clears what the start and the tick sent, so that the list below holds Terminate's calls
    // alone: no command to the brick goes before CloseLink.
    forgetCalls();

    form.Terminate();
    EXPECT_EQ(brick->calls, std::vector<std::string>{"CloseLink"});
}

TEST_F(FormTest, TerminateDropsAFailingCloseLink) {
    brick->failOn("CloseLink", LibraryFailure);
    // The failure is swallowed whole: it neither reaches the caller nor leaves a word on the
    // status line or in a box.
    EXPECT_NO_THROW(form.Terminate());
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(messageBox.shown.empty());
}

TEST_F(FormTest, HelpAsksForTheLibraryHelpFileAtItsContentsAndLeavesTheStatusLine) {
    form.Activate();
    const std::string before = status();
    form.clickHelp();
    EXPECT_EQ(help.requests, std::vector<std::string>{"Tarn.hlp 3"});
    EXPECT_EQ(status(), before);
}

TEST_F(FormTest, LoadPassesOnAFailureToMakeTheLibraryObject) {
    FakeMessageBox box;
    // The maker throws instead of giving a null pointer. Unlike Terminate, Load lets the failure
    // through, so the caller learns that there is no brick.
    Form failing({[]() -> std::unique_ptr<tarn> { throw Failure(429, "Cannot create object"); },
                  box, help, clock, joystick});
    EXPECT_THROW(failing.Load(), Failure);
}

TEST_F(FormTest, HelpNoticeFollowsOnlyAFailureWithoutHelpFile) {
    brick->failOn("QueryValue 6", LibraryFailure);
    form.clickTest();
    EXPECT_EQ(status(), "Error 80040205 Link lost");
    EXPECT_TRUE(messageBox.shown.empty());

    // The same query now fails without a help file. The box list is not cleared in between, so its
    // single entry also shows that the first failure added none.
    brick->failOn("QueryValue 6", BareFailure);
    form.clickTest();
    EXPECT_EQ(status(), "Error 5B Object gone");
    EXPECT_EQ(messageBox.shown, std::vector<std::string>{NoHelpBox});
}

// A word for the organiser between runs takes the status line, but never
// the place of the line that says runs wait to be saved, until they are.
TEST_F(FormTest, ANoticeNeverHidesThatRunsWaitToBeSaved) {
    form.Activate();
    brick->commandResult = [](const std::string& text) { return text == "poll 9,2" ? 1 : 0; };
    // showNotice tells whether the notice took the status line.
    EXPECT_TRUE(form.showNotice("Broker away"));
    EXPECT_EQ(status(), "Broker away");

    record.failure = Failure(61, "the disk is full");
    enterPlayer();
    form.clickStart();
    form.timer();
    ASSERT_FALSE(controls().timerEnabled()) << "the run did not finish";
    // The status line gives the failure's number in hexadecimal: 61 is 3D.
    const std::string waiting = "Error 3D Run not saved: the disk is full";
    EXPECT_EQ(status(), waiting);
    EXPECT_EQ(form.runsWaiting(), 1u);
    EXPECT_FALSE(form.showNotice("Broker away"));
    // The record still fails, so this try leaves the run waiting and its line in place.
    form.saveWaitingRuns();
    EXPECT_FALSE(form.showNotice("Broker away"));
    EXPECT_EQ(status(), waiting);

    record.failure.reset();
    form.saveWaitingRuns();
    // Once no run waits, this line is an ordinary one, and the next notice may replace it.
    EXPECT_EQ(status(), "Saved 1 run that waited");
    EXPECT_EQ(form.runsWaiting(), 0u);
    EXPECT_TRUE(form.showNotice("Broker away"));
    EXPECT_EQ(status(), "Broker away");
}

// What the audience may follow of a run: counted from the start, its
// seconds from its own first tick, though until then the window still
// shows the last run's.
TEST_F(FormTest, TheRunSoFarCountsRunsAndTakesItsSecondsFromItsOwnTicks) {
    EXPECT_FALSE(form.runSoFar().going);
    EXPECT_EQ(form.runSoFar().run, 0u);
    enterPlayer();
    form.clickStart();
    clock.advance(42);
    state().PenaltyThreshold = 50;
    brick->commandResult = [](const std::string& text) {
        // The 1 ends the run at this tick, and the 10, below the threshold of 50, goes with the 10
        // points expected at its end.
        return text == "poll 9,2" ? 1 : text == "poll 9,1" ? 10 : 0;
    };
    form.timer();
    ASSERT_FALSE(controls().timerEnabled());
    // A finished run can still be read: its number, seconds and points stay, and only going turns
    // false.
    const RunSoFar ended = form.runSoFar();
    EXPECT_EQ(ended.run, 1u);
    EXPECT_FALSE(ended.going);
    EXPECT_EQ(ended.seconds, 42);
    EXPECT_EQ(ended.points, 10);
    ASSERT_EQ(text(Control::LblTijd), "42");

    form.typed(Control::Text3, "Bram");
    // Without the answer that ends a run, the second one is still under way after its tick at 3
    // seconds.
    brick->commandResult = nullptr;
    form.clickStart();
    RunSoFar next = form.runSoFar();
    EXPECT_EQ(next.run, 2u);
    EXPECT_TRUE(next.going);
    EXPECT_EQ(next.name, "Bram");
    EXPECT_EQ(next.seconds, 0) << "the window shows " << text(Control::LblTijd);
    EXPECT_EQ(next.points, 0);
    clock.advance(3);
    form.timer();
    EXPECT_EQ(form.runSoFar().seconds, 3);

    // A start refused for want of a name counts no run.
    brick->commandResult = [](const std::string& text) { return text == "poll 9,2" ? 1 : 0; };
    // Ends the second run first, so that the start below is refused for the empty name and not met
    // by a run under way.
    form.timer();
    form.typed(Control::Text3, "");
    form.clickStart();
    EXPECT_FALSE(form.runSoFar().going);
    EXPECT_EQ(form.runSoFar().run, 2u);
}

} // namespace
} // namespace stiromat::test
