// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick/StartUp.h"
#include "controls/ErrorLine.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

// Checks what activating the form does, step by step: read the port, open the link, report the
// link status, test the brick, then send six set-up commands. SuccessfulCalls holds the full
// order, and the failure table counts its calls against that list. A failing early step leaves the
// later ones running, while a failing set-up command ends the sequence and leaves the threshold at
// 0. The first test covers the link status texts on their own.
TEST(LinkStatusTextTest, NamesEachListedStatusAndNumbersTheRest) {
    // A number without a text of its own gets a blank where a minus sign would stand: 2 gives two
    // blanks after the colon, -1 gives one. The lowest 32-bit value is written as a subtraction
    // because 2147483648 does not fit in an int as a literal.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "Downloading"},
        {1, "Ready"},
        {3, "Not opened"},
        {4, "No tower"},
        {5, "Bad tower"},
        {6, "No brick"},
        {7, "No firmware"},
        {8, " bad battery"},
        {11, "Bad comms"},
        {12, "Busy"},
        {2, "Status:  2"},
        {9, "Status:  9"},
        {10, "Status:  10"},
        {13, "Status:  13"},
        {-1, "Status: -1"},
        {-2147483647 - 1, "Status: -2147483648"},
        {2147483647, "Status:  2147483647"},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(StartUp::linkStatusText(status), text) << status;
}

// Calls 1 and 2 read the port and open the link, 3 and 4 are the link status report, 5 to 8 the
// brick test, and 9 to 14 the set-up commands. The call counts in the failure table follow from
// these places.
const std::vector<std::string> SuccessfulCalls = {
    "QueryDefaultPort",
    "OpenLink sim",
    "QueryValue 6",
    "QueryValue 3",
    "QueryValue 6",
    "SelectBrickKind 6",
    "QueryValue 3",
    "SendCommand sound 3 0 0 omitted",
    "SendCommand sent 0,1 2 0 omitted",
    "SendCommand sent 1,3 2 0 omitted",
    "SendCommand sent 2,1 2 0 omitted",
    "SendCommand senm 0,1,0 2 0 omitted",
    "SendCommand senm 1,4,0 2 0 omitted",
    "SendCommand senm 2,1,0 2 0 omitted",
};

using StartUpTest = FormFixture;

TEST_F(StartUpTest, EverythingSucceeding) {
    form.Activate();
    EXPECT_EQ(brick->calls, SuccessfulCalls);
    // "Ready" comes from the link status report and "Ok" from the brick test that follows it.
    EXPECT_EQ(statusTexts, (std::vector<std::string>{"Port: sim", "Opened sim", "Ready", "Ok"}));
    EXPECT_EQ(state().PortName, "sim");
    EXPECT_EQ(state().PreviousMotorSet, 1);
    EXPECT_EQ(state().PenaltyThreshold, 44);
    EXPECT_TRUE(messageBox.shown.empty());
}

TEST_F(StartUpTest, ASecondActivationResetsTheWorkingValues) {
    form.Activate();
    form.typed(Control::Text6, "30");
    form.clickText6();
    state().PreviousMotorSet = 3;
    // Shows that the typed 30 was taken over; without this check the return to 44 below could pass
    // with nothing having changed.
    EXPECT_EQ(state().PenaltyThreshold, 30);
    form.Activate();
    EXPECT_EQ(state().PenaltyThreshold, 44);
    EXPECT_EQ(state().PreviousMotorSet, 1);
}

struct StartUpFailure {
    // Matched by the text of the call, so it hits repeated calls too. "QueryValue 3" is both call
    // 4 and call 7: the report and the brick test both fail, the sound is left out, and 13 of the
    // 14 calls remain.
    const char* failingCall;
    Failure failure;
    std::vector<std::string> statusTexts; // "*" stands for the error line
    // Includes the failing call. A failing "SelectBrickKind 6" loses calls 7 and 8, which leaves
    // 12; a failing "sent 1,3" is call 10 and nothing follows it.
    std::size_t callsMade;
    std::size_t notices;
    // 44 when all six set-up commands went through, 0 when one of them failed. Failures in the
    // earlier steps do not change it.
    std::int16_t threshold;
};

void PrintTo(const StartUpFailure& c, std::ostream* os) {
    *os << c.failingCall << " code " << c.failure.code();
}

class StartUpFailures : public FormFixture, public ::testing::WithParamInterface<StartUpFailure> {};

TEST_P(StartUpFailures, EachStepHandlesItsFailureWhereItBelongs) {
    const StartUpFailure& c = GetParam();
    brick->failOn(c.failingCall, c.failure);
    form.Activate();

    std::vector<std::string> expected;
    for (const std::string& t : c.statusTexts)
        expected.push_back(t == "*" ? errorLine(c.failure) : t);
    EXPECT_EQ(statusTexts, expected);
    EXPECT_EQ(brick->calls.size(), c.callsMade);
    // Builds a list of as many equal notices as the row expects; a count of 0 gives an empty list.
    EXPECT_EQ(messageBox.shown, std::vector<std::string>(c.notices, NoHelpBox));
    EXPECT_EQ(state().PenaltyThreshold, c.threshold);
    // Holds for all rows, also those that end among the set-up commands, so this value must not
    // come to depend on their success.
    EXPECT_EQ(state().PreviousMotorSet, 1);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, StartUpFailures,
    ::testing::Values(
        // The port cannot be read: the error line, then the rest goes on.
        StartUpFailure{"QueryDefaultPort", BareFailure, {"*", "Opened ", "Ready", "Ok"}, 14, 1, 44},
        StartUpFailure{
            "OpenLink sim", LibraryFailure, {"Port: sim", "*", "Ready", "Ok"}, 14, 0, 44},
        StartUpFailure{"OpenLink sim", BareFailure, {"Port: sim", "*", "Ready", "Ok"}, 14, 1, 44},
        // The link status report is silent; the brick test then reports.
        StartUpFailure{"QueryValue 3", BareFailure, {"Port: sim", "Opened sim", "*"}, 13, 1, 44},
        StartUpFailure{
            "SelectBrickKind 6", BareFailure, {"Port: sim", "Opened sim", "Ready", "*"}, 12, 1, 44},
        StartUpFailure{"SendCommand sound 3 0 0 omitted",
                       LibraryFailure,
                       {"Port: sim", "Opened sim", "Ready", "*"},
                       14,
                       0,
                       44},
        StartUpFailure{"SendCommand sent 1,3 2 0 omitted",
                       BareFailure,
                       {"Port: sim", "Opened sim", "Ready", "Ok", "*"},
                       10,
                       1,
                       0},
        StartUpFailure{"SendCommand senm 2,1,0 2 0 omitted",
                       LibraryFailure,
                       {"Port: sim", "Opened sim", "Ready", "Ok", "*"},
                       14,
                       0,
                       0}));

TEST_F(StartUpTest, FailingKindQueryInTheStatusReportLeavesTheOpenedText) {
    // Chosen by place and not by text, because "QueryValue 6" is asked again as call 5, and that
    // one has to succeed for the brick test to say "Ok".
    brick->failCall(3, BareFailure); // the first QueryValue 6, inside the link status report
    form.Activate();
    EXPECT_EQ(statusTexts, (std::vector<std::string>{"Port: sim", "Opened sim", "Ok"}));
    // Index 3 is the fourth call; with nothing failing it would be "QueryValue 3".
    EXPECT_EQ(brick->calls[3], "QueryValue 6"); // item 3 was not asked: the brick test follows
    EXPECT_TRUE(messageBox.shown.empty());
    EXPECT_EQ(state().PenaltyThreshold, 44);
}

TEST_F(StartUpTest, UpToFourHelpNoticesInOneSequence) {
    brick->failOn("QueryDefaultPort", BareFailure);
    brick->failOn("OpenLink ", BareFailure); // the port stayed empty
    brick->failOn("SelectBrickKind 6", BareFailure);
    brick->failOn("SendCommand sent 0,1 2 0 omitted", BareFailure);
    form.Activate();
    // One notice each for the port, the link, the brick test and the first set-up command. The
    // last of these ends the sequence, so its error line is the final status and the threshold
    // stays 0.
    EXPECT_EQ(messageBox.shown.size(), 4u);
    EXPECT_EQ(status(), errorLine(BareFailure));
    EXPECT_EQ(state().PenaltyThreshold, 0);
}

} // namespace
} // namespace stiromat::test
