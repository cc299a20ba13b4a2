// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ErrorLine.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

// Runs the brick test behind the form's test button against a scripted brick, then compares the
// calls the brick recorded, the status texts and the message boxes. One table feeds in a kind and
// a link status and expects the run to finish. A second makes one numbered call fail and expects
// the run to end there. The last test gives kinds outside 5 to 7, which end the run after the
// first query.
struct ReadyCase {
    std::int32_t kind;
    std::int32_t linkStatus;
    std::vector<std::string> calls;
    std::string status;
};

void PrintTo(const ReadyCase& c, std::ostream* os) {
    *os << "kind " << c.kind << " status " << c.linkStatus;
}

class BrickCheckPaths : public FormFixture, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(BrickCheckPaths, AsksKindAndStatusThenSoundsAndReports) {
    const ReadyCase& c = GetParam();
    // The keys are the item numbers that QueryValue asks for: item 6 answers the kind, item 3 the
    // link status. With {6, 0} the brick is selected as kind 6, the status 0 is read, and the run
    // ends with "Not ready" and no sound.
    brick->values = {{6, c.kind}, {3, c.linkStatus}};
    form.clickTest();
    EXPECT_EQ(brick->calls, c.calls);
    // The whole list is compared, so a second status text would fail the test even if the last one
    // were right.
    EXPECT_EQ(statusTexts, std::vector<std::string>{c.status});
    EXPECT_TRUE(messageBox.shown.empty());
}

// Kind 5 expects sound 25, kinds 6 and 7 sound 3. Link status 1 is the value that lets the sound
// go out; 0, 3 and -1 stop after the third call.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BrickCheckPaths,
    ::testing::Values(
        ReadyCase{5,
                  1,
                  {"QueryValue 6", "SelectBrickKind 5", "QueryValue 3",
                   "SendCommand sound 25 0 0 omitted"},
                  "Ok"},
        ReadyCase{6,
                  1,
                  {"QueryValue 6", "SelectBrickKind 6", "QueryValue 3",
                   "SendCommand sound 3 0 0 omitted"},
                  "Ok"},
        ReadyCase{7,
                  1,
                  {"QueryValue 6", "SelectBrickKind 7", "QueryValue 3",
                   "SendCommand sound 3 0 0 omitted"},
                  "Ok"},
        ReadyCase{6, 0, {"QueryValue 6", "SelectBrickKind 6", "QueryValue 3"}, "Not ready"},
        ReadyCase{5, 3, {"QueryValue 6", "SelectBrickKind 5", "QueryValue 3"}, "Not ready"},
        ReadyCase{7, -1, {"QueryValue 6", "SelectBrickKind 7", "QueryValue 3"}, "Not ready"}));

struct FailingCallCase {
    // Counted from 1. The failing call is itself recorded, so failing call 3 leaves three calls
    // made.
    std::size_t failingCall;
    Failure failure;
    std::size_t callsMade;
    // A BareFailure is expected to raise one message box, a LibraryFailure none; both put the
    // error line in the status.
    std::size_t notices;
};

void PrintTo(const FailingCallCase& c, std::ostream* os) {
    *os << "call " << c.failingCall << " code " << c.failure.code();
}

class BrickCheckFailures : public FormFixture,
                           public ::testing::WithParamInterface<FailingCallCase> {};

TEST_P(BrickCheckFailures, StopsAtTheFailingCallAndReportsIt) {
    const FailingCallCase& c = GetParam();
    // No values are set here, so reaching call 4, the sound, relies on the fixture's brick
    // answering with a known kind and a ready link.
    brick->failCall(c.failingCall, c.failure);
    form.clickTest();
    EXPECT_EQ(brick->calls.size(), c.callsMade);
    EXPECT_EQ(statusTexts, std::vector<std::string>{errorLine(c.failure)});
    EXPECT_EQ(messageBox.shown.size(), c.notices);
}

INSTANTIATE_TEST_SUITE_P(EachLibraryCall, BrickCheckFailures,
                         ::testing::Values(FailingCallCase{1, LibraryFailure, 1, 0},
                                           FailingCallCase{2, LibraryFailure, 2, 0},
                                           FailingCallCase{3, LibraryFailure, 3, 0},
                                           FailingCallCase{4, LibraryFailure, 4, 0},
                                           FailingCallCase{1, BareFailure, 1, 1},
                                           FailingCallCase{4, BareFailure, 4, 1}));

TEST_F(FormFixture, UnknownBrickKindFailsWithItsNumberAndNoFurtherCall) {
    for (const std::int32_t kind : {0, 4, 8, -6}) {
        // The checks below expect a single call and a single message box for each kind, so the
        // records of the kind before must be gone first.
        forgetCalls();
        brick->values[6] = kind;
        form.clickTest();
        EXPECT_EQ(brick->calls, std::vector<std::string>{"QueryValue 6"});
        EXPECT_EQ(status(),
                  "Error 5 Unknown brick kind " + std::to_string(kind) + ": expected 5, 6 or 7");
        EXPECT_EQ(messageBox.shown, std::vector<std::string>{NoHelpBox});
    }
}

} // namespace
} // namespace stiromat::test
