// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

using FormTest = FormFixture;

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

TEST_F(FormTest, TerminateOnlyClosesTheLinkEvenDuringARun) {
    form.Activate();
    enterPlayer();
    form.clickStart();
    form.timer();
    forgetCalls();

    form.Terminate();
    EXPECT_EQ(brick->calls, std::vector<std::string>{"CloseLink"});
}

TEST_F(FormTest, TerminateDropsAFailingCloseLink) {
    brick->failOn("CloseLink", LibraryFailure);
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
    Form failing({[]() -> std::unique_ptr<tarn> { throw Failure(429, "Cannot create object"); },
                  box, help, clock, joystick});
    EXPECT_THROW(failing.Load(), Failure);
}

TEST_F(FormTest, HelpNoticeFollowsOnlyAFailureWithoutHelpFile) {
    brick->failOn("QueryValue 6", LibraryFailure);
    form.clickTest();
    EXPECT_EQ(status(), "Error 80040205 Link lost");
    EXPECT_TRUE(messageBox.shown.empty());

    brick->failOn("QueryValue 6", BareFailure);
    form.clickTest();
    EXPECT_EQ(status(), "Error 5B Object gone");
    EXPECT_EQ(messageBox.shown, std::vector<std::string>{NoHelpBox});
}

} // namespace
} // namespace stiromat::test
