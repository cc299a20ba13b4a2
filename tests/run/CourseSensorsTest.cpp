// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ErrorLine.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

// The sensor check runs as the last step of a tick; these cases drive it
// through ticks with the stick centred, so every tick sends the same four
// commands before the two polls.
class CourseSensorsTest : public FormFixture {
protected:
    // Starts a run and then drops the calls recorded on the way, so a test sees only what its own
    // ticks send.
    CourseSensorsTest() {
        form.Activate();
        enterPlayer();
        form.clickStart();
        forgetCalls();
    }

    // Sets what the brick answers to the two polls; other commands get 0. The lambda outlives this
    // call, so it holds both readings by value.
    void pollResults(std::int32_t finish, std::int32_t course) {
        brick->commandResult = [finish, course](const std::string& text) {
            return text == "poll 9,2" ? finish : text == "poll 9,1" ? course : 0;
        };
    }
};

// The points are the expected total after one tick that starts from zero.
struct SensorCase {
    std::int16_t threshold;
    std::int32_t finish;
    std::int32_t course;
    const char* points;
    bool finished;
};

void PrintTo(const SensorCase& c, std::ostream* os) {
    *os << "threshold " << c.threshold << " finish " << c.finish << " course " << c.course;
}

// FormFixture already brings in the GoogleTest base class, so the parameter comes from the
// interface class alone. TestWithParam would add that base a second time.
class SensorCases : public CourseSensorsTest, public ::testing::WithParamInterface<SensorCase> {};

TEST_P(SensorCases, CountsPointsBelowTheThresholdAndFinishesOnlyOnOne) {
    const SensorCase& c = GetParam();
    state().PenaltyThreshold = c.threshold;
    pollResults(c.finish, c.course);
    form.timer();

    // A finish sends one more command after the polls, so they are then the third and second calls
    // from the end. Otherwise they are the last two.
    const std::vector<std::string> polls(brick->calls.end() - (c.finished ? 3 : 2),
                                         brick->calls.end() - (c.finished ? 1 : 0));
    EXPECT_EQ(polls, (std::vector<std::string>{"SendCommand poll 9,2 2 0 empty",
                                               "SendCommand poll 9,1 2 0 empty"}));
    EXPECT_EQ(text(Control::Text6), std::to_string(c.course));
    EXPECT_EQ(controls().list1().size(), c.finished ? 1u : 0u);
    EXPECT_EQ(controls().timerEnabled(), !c.finished);
    // On a finish the points are checked through the score that opens the list entry. The clock
    // has not moved since the start, so 10 points give 1000 - 10 = 990.
    if (c.finished)
        EXPECT_EQ(controls().list1().at(0).substr(0, controls().list1().at(0).find(' ')),
                  std::to_string(1000 - std::stoi(c.points)));
    else
        EXPECT_EQ(text(Control::LblPunt), c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, SensorCases,
    ::testing::Values(SensorCase{44, 0, 44, "0", false},  // equal to the threshold
                      SensorCase{44, 0, 43, "10", false}, // one below
                      SensorCase{44, 2, 60, "0", false},  // only exactly 1 finishes
                      SensorCase{44, -1, 60, "0", false}, SensorCase{44, 1, 60, "0", true},
                      SensorCase{44, 1, 10, "10", true}, // points count before the finish
                      SensorCase{0, 0, 0, "0", false},   // threshold 0: only negatives cost
                      SensorCase{0, 0, -1, "10", false},
                      SensorCase{-5, 0, -5, "0", false}, // a negative threshold
                      SensorCase{-5, 0, -6, "10", false}));

TEST_F(CourseSensorsTest, AReadingThatStaysLowCostsTenPointsEveryTick) {
    state().PenaltyThreshold = 44;
    pollResults(0, 12);
    // The penalty follows the reading at each tick, not the moment it drops below the threshold:
    // five ticks at 12 cost 5 * 10 = 50.
    for (int tick = 0; tick < 5; ++tick)
        form.timer();
    EXPECT_EQ(text(Control::LblPunt), "50");
}

TEST_F(CourseSensorsTest, PointsStayPlainDecimalPastOneHundredThousand) {
    state().PenaltyThreshold = 44;
    // The tick adds to the number shown in the label, so setting the text is enough to start from
    // 99990.
    controls().setText(Control::LblPunt, "99990");
    pollResults(0, 12);
    form.timer();
    EXPECT_EQ(text(Control::LblPunt), "100000");
}

TEST_F(CourseSensorsTest, AFailingCoursePollAfterAFinishChangesNothing) {
    state().PenaltyThreshold = 44;
    // A marker the tick would overwrite with the course reading if it got that far.
    form.typed(Control::Text6, "55");
    pollResults(1, 10);
    // The finish poll has already answered 1 when this one fails. Nothing may be acted on until
    // both readings are in, or the run would end here with a list entry.
    brick->failOn("SendCommand poll 9,1 2 0 empty", LibraryFailure);
    form.timer();
    EXPECT_EQ(text(Control::Text6), "55");
    EXPECT_EQ(text(Control::LblPunt), "0");
    EXPECT_TRUE(controls().list1().empty());
    EXPECT_TRUE(controls().timerEnabled());
    EXPECT_EQ(status(), "Ok"); // the tick's failure path ran the brick test
}

struct ThresholdClick {
    const char* text;
    std::int16_t threshold; // the threshold after the click, starting from 44
    const char* status;     // what the status line shows; "" for unchanged
    std::size_t notices;
};

void PrintTo(const ThresholdClick& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// Does not start a run: the click on the number is tested with the form only activated.
class ThresholdClicks : public FormFixture, public ::testing::WithParamInterface<ThresholdClick> {};

TEST_P(ThresholdClicks, TakeTheShownNumberOrKeepTheThresholdAndSayWhy) {
    const ThresholdClick& c = GetParam();
    form.Activate();
    statusTexts.clear();
    form.typed(Control::Text6, c.text);
    form.clickText6();
    EXPECT_EQ(state().PenaltyThreshold, c.threshold);
    // An empty status in the table means the click leaves the line at "Ok".
    EXPECT_EQ(status(), *c.status ? c.status : "Ok");
    EXPECT_EQ(messageBox.shown.size(), c.notices);
    // The typed text stays in the box even when it is refused.
    EXPECT_EQ(text(Control::Text6), c.text);
}

// Text that is no number, empty text included, is a type mismatch. Digits outside the 16-bit range
// are an overflow, however many there are. Each refusal shows one message box and keeps 44.
INSTANTIATE_TEST_SUITE_P(
    Texts, ThresholdClicks,
    ::testing::Values(
        ThresholdClick{"30", 30, "", 0}, ThresholdClick{"-7", -7, "", 0},
        ThresholdClick{"32767", 32767, "", 0},
        ThresholdClick{"", 44, "Error D Type mismatch: \"\" is not a number", 1},
        ThresholdClick{"abc", 44, "Error D Type mismatch: \"abc\" is not a number", 1},
        ThresholdClick{"40000", 44, "Error 6 Overflow: \"40000\" lies outside -32768..32767", 1},
        ThresholdClick{"99999999999999999999", 44,
                       "Error 6 Overflow: \"99999999999999999999\" lies outside -32768..32767",
                       1}));

} // namespace
} // namespace stiromat::test
