// SPDX-License-Identifier: GPL-3.0-or-later
// A finish and the event record: the run is kept before anything waits on
// the player, with the boxes and the score's parts; a run the record cannot
// take still goes into the list, and the status line says it was not saved
// and why; once the runs that waited are in, it says so in place of its own
// line, and between runs only.

#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

const Failure DiskFull{61, "the disk is full"};

class RecordNoticeTest : public FormFixture {
protected:
    RecordNoticeTest() {
        form.Activate();
        enterPlayer();
        forgetCalls();
    }

    void finishWith(const std::string& seconds, const std::string& points) {
        run.Start();
        controls().setText(Control::LblTijd, seconds);
        controls().setText(Control::LblPunt, points);
        run.FinishRun();
    }

    StatusLine statusLine{controls(), messageBox};
    RunControl run{
        FormContext{state(), controls(), statusLine, messageBox, clock, joystick, record}};
};

TEST_F(RecordNoticeTest, TheRunIsKeptBeforeTheCongratulationAndTheEntry) {
    record.onKeep = [this](const FinishedRun&) {
        EXPECT_EQ(brick->commands, std::vector<std::string>{"out 1,7"});
        EXPECT_TRUE(messageBox.shown.empty());
        EXPECT_TRUE(controls().list1().empty());
    };
    form.typed(Control::Text3, "Zoë");
    const std::string before = status();
    finishWith("42", "20");
    EXPECT_EQ(record.saved,
              (std::vector<FinishedRun>{{"Zoë", "Dorpsstraat 1", "1234 AB Ergens", 42, 20, 938}}));
    EXPECT_EQ(controls().list1().last(), "938  Zoë Dorpsstraat 1 1234 AB Ergens");
    EXPECT_EQ(status(), before) << "a saved run is not mentioned";
}

TEST_F(RecordNoticeTest, AFinishThatFailsBeforeTheScoreKeepsNothing) {
    EXPECT_THROW(finishWith("33769", "0"), Failure);
    EXPECT_TRUE(record.saved.empty());
    EXPECT_TRUE(record.waiting.empty());
}

TEST_F(RecordNoticeTest, AnUnsavedRunIsListedAndTheLineSaysWhy) {
    record.failure = DiskFull;
    finishWith("42", "20");
    EXPECT_EQ(controls().list1().size(), 1u);
    EXPECT_FALSE(controls().timerEnabled());
    EXPECT_TRUE(controls().startVisible());
    EXPECT_EQ(status(), "Error 3D Run not saved: the disk is full");
    EXPECT_EQ(messageBox.shown,
              std::vector<std::string>{"Stiromat: gefeliciteerd je bent de nieuwe topscorer"});

    finishWith("50", "0");
    EXPECT_EQ(controls().list1().size(), 2u);
    EXPECT_EQ(status(), "Error 3D Run not saved (2 runs wait): the disk is full");

    record.failure.reset();
    finishWith("60", "0");
    EXPECT_EQ(status(), "Saved 2 runs that waited");
    ASSERT_EQ(record.saved.size(), 3u);
    EXPECT_EQ(record.saved[0].seconds, 42);
    EXPECT_EQ(record.saved[2].seconds, 60);
}

TEST_F(RecordNoticeTest, SavingLaterLeavesALineThatIsNotItsOwn) {
    record.failure = DiskFull;
    finishWith("42", "20");
    form.clickTest();
    EXPECT_EQ(status(), "Ok");
    record.failure.reset();
    finishWith("50", "0");
    EXPECT_EQ(status(), "Ok");
    EXPECT_EQ(record.saved.size(), 2u);
}

TEST_F(RecordNoticeTest, RunsThatWaitAreTriedBetweenRunsOnly) {
    record.failure = DiskFull;
    finishWith("42", "20");
    run.SaveWaitingRuns();
    EXPECT_EQ(record.tries, 1);
    EXPECT_EQ(status(), "Error 3D Run not saved: the disk is full");

    // A changed cause is said; the same one is not said again.
    record.failure = Failure(70, "another program holds the record locked");
    statusTexts.clear();
    run.SaveWaitingRuns();
    run.SaveWaitingRuns();
    EXPECT_EQ(statusTexts,
              std::vector<std::string>{"Error 46 Run not saved: another program holds the record "
                                       "locked"});

    run.Start();
    record.failure.reset();
    run.SaveWaitingRuns();
    EXPECT_EQ(record.tries, 3) << "tried during a run";
    EXPECT_EQ(record.waiting.size(), 1u);

    controls().setTimerEnabled(false);
    run.SaveWaitingRuns();
    EXPECT_EQ(record.saved.size(), 1u);
    EXPECT_EQ(status(), "Saved 1 run that waited");
}

} // namespace
} // namespace stiromat::test
