// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace stiromat::test {
namespace {

// The box's title and text joined by a colon, the form in which messageBox.shown holds them.
const std::string TopScorerBox = "Stiromat: gefeliciteerd je bent de nieuwe topscorer";

// Starts a run through the form and finishes it on a RunControl built over the same state and
// controls, so a test can put its own time and points in the captions in between and then read
// what the finish did to the brick, the boxes and the list.
class RunControlTest : public FormFixture {
protected:
    RunControlTest() {
        form.Activate();
        enterPlayer();
        forgetCalls();
    }

    // Runs a finish with the two captions as the last tick left them.
    void finishWith(const std::string& seconds, const std::string& points) {
        // The start has to come first: it sets the points caption to 0 and would wipe a value
        // written before it.
        form.clickStart();
        controls().setText(Control::LblTijd, seconds);
        controls().setText(Control::LblPunt, points);
        RunControl(contextFor()).FinishRun();
    }

    // Passes no record, unlike the context in RecordNoticeTest, so a finish here is tested without
    // one.
    FormContext contextFor() {
        return FormContext{state(), controls(), statusLine, messageBox, clock, joystick};
    }

    StatusLine statusLine{controls(), messageBox};
};

TEST_F(RunControlTest, StartRefusesWhileAPlayerBoxIsEmpty) {
    // Each pass fills all the boxes again before it clears one, so a refusal can only come from
    // that one box.
    for (const Control empty : {Control::Text3, Control::Text4, Control::Text5}) {
        enterPlayer();
        form.typed(empty, "");
        // A start that goes ahead sets this caption to 0, so a 30 that stays shows that the
        // refusal came before any change.
        controls().setText(Control::LblPunt, "30");
        form.clickStart();
        EXPECT_EQ(messageBox.shown.back(), "Stiromat: geef eerst naam en volledig adres");
        EXPECT_FALSE(controls().timerEnabled());
        EXPECT_TRUE(controls().startVisible());
        EXPECT_EQ(text(Control::LblPunt), "30");
    }
    EXPECT_TRUE(brick->calls.empty());
}

// Only an empty box is refused; a single space counts as filled in. The start resets the points
// but leaves the old time, 77, in its caption.
TEST_F(RunControlTest, StartWithBlankBoxesStartsTheRun) {
    form.typed(Control::Text3, " ");
    controls().setText(Control::LblPunt, "30");
    controls().setText(Control::LblTijd, "77");
    clock.time = {23, 59, 59};
    form.clickStart();
    EXPECT_TRUE(messageBox.shown.empty());
    EXPECT_TRUE(controls().timerEnabled());
    EXPECT_FALSE(controls().startVisible());
    EXPECT_EQ(text(Control::LblPunt), "0");
    EXPECT_EQ(text(Control::LblTijd), "77");
    // The start is kept as seconds since midnight: 23 * 3600 + 59 * 60 + 59 = 86399, the last
    // second of a day.
    EXPECT_EQ(state().RunStartSeconds, 86399);
    EXPECT_TRUE(brick->calls.empty());
}

// The score is 1000 less the seconds and the points: 1000 - 42 - 20 = 938. The player's name stays
// in its box after the finish.
TEST_F(RunControlTest, FinishStopsScoresAndListsTheRun) {
    finishWith("42", "20");
    EXPECT_EQ(brick->calls, std::vector<std::string>{"SendCommand out 1,7 2 0 omitted"});
    EXPECT_EQ(messageBox.shown, std::vector<std::string>{TopScorerBox});
    ASSERT_EQ(controls().list1().size(), 1u);
    EXPECT_EQ(controls().list1().at(0), "938  Anna Dorpsstraat 1 1234 AB Ergens");
    EXPECT_FALSE(controls().timerEnabled());
    EXPECT_TRUE(controls().startVisible());
    EXPECT_EQ(text(Control::Text3), "Anna");
}

struct TopScoreCase {
    std::vector<std::string> earlierScores; // as seconds, with 0 points
    std::string seconds;
    std::string points;
    bool congratulated;
    std::string entryScore;
};

// GoogleTest finds this by its name and argument type and prints a failing case with it, such as
// "empty_then_950".
void PrintTo(const TopScoreCase& c, std::ostream* os) {
    *os << (c.earlierScores.empty() ? "empty" : c.earlierScores.back().substr(0, 4)) << "_then_"
        << c.entryScore;
}

class TopScoreTest : public RunControlTest, public ::testing::WithParamInterface<TopScoreCase> {};

// The scores are compared as text, not as numbers, so a higher number can go without
// congratulation and a lower one can earn it.
TEST_P(TopScoreTest, ComparesTheScoreTextWithTheStartOfTheLastEntry) {
    const TopScoreCase& c = GetParam();
    for (const std::string& entry : c.earlierScores)
        controls().addEntry(entry);
    finishWith(c.seconds, c.points);
    EXPECT_EQ(!messageBox.shown.empty(), c.congratulated);
    const std::string entry = c.entryScore + "  Anna Dorpsstraat 1 1234 AB Ergens";
    bool listed = false;
    // Looks at the whole list, so the case does not depend on where the new entry is placed.
    for (std::size_t i = 0; i < controls().list1().size(); ++i)
        listed = listed || controls().list1().at(i) == entry;
    EXPECT_TRUE(listed) << entry;
    EXPECT_EQ(controls().list1().size(), c.earlierScores.size() + 1);
}

// 1000 after 950 is no top score, because "1" sorts before "9", while -60 after -50 is one,
// because "6" sorts after "5". 950 beats 95, as its third character, "0", sorts after the space
// that follows 95 in the entry. An equal score does not win.
INSTANTIATE_TEST_SUITE_P(Cases, TopScoreTest,
                         ::testing::Values(TopScoreCase{{}, "50", "0", true, "950"},
                                           TopScoreCase{{"950  B x y"}, "50", "0", false, "950"},
                                           TopScoreCase{{"950  B x y"}, "40", "0", true, "960"},
                                           TopScoreCase{{"950  B x y"}, "0", "0", false, "1000"},
                                           TopScoreCase{{"123  B x y"}, "905", "0", true, "95"},
                                           TopScoreCase{{"950  B x y"}, "905", "0", false, "95"},
                                           TopScoreCase{{"95  B x y"}, "905", "0", false, "95"},
                                           TopScoreCase{{"95  B x y"}, "904", "0", true, "96"},
                                           TopScoreCase{{"95  B x y"}, "50", "0", true, "950"},
                                           TopScoreCase{{"950  B x y"}, "1010", "0", false, "-10"},
                                           TopScoreCase{{"-50  B x y"}, "1060", "0", true, "-60"},
                                           TopScoreCase{{}, "33768", "0", true, "-32768"},
                                           TopScoreCase{{"900  B"}, "60", "50", false, "890"}));

// 1000 - 33769 = -32769, one below the lowest 16-bit value; 33768 seconds still give a listed
// -32768 in the cases above. The stop command has gone out by then, but the timer runs on and the
// start button stays hidden.
TEST_F(RunControlTest, AScorePastMinus32768FailsAfterStoppingTheMotors) {
    form.clickStart();
    controls().setText(Control::LblTijd, "33769");
    RunControl run(contextFor());
    EXPECT_THROW(run.FinishRun(), Failure);
    EXPECT_EQ(brick->commands, std::vector<std::string>{"out 1,7"});
    EXPECT_TRUE(messageBox.shown.empty());
    EXPECT_TRUE(controls().list1().empty());
    EXPECT_TRUE(controls().timerEnabled());
    EXPECT_FALSE(controls().startVisible());
}

TEST_F(RunControlTest, AFailingStopCommandEndsTheFinishAtOnce) {
    form.clickStart();
    // The text must equal the call as the brick records it, arguments included, or the failure is
    // never raised.
    brick->failOn("SendCommand out 1,7 2 0 omitted", LibraryFailure);
    RunControl run(contextFor());
    EXPECT_THROW(run.FinishRun(), Failure);
    EXPECT_TRUE(controls().list1().empty());
    EXPECT_TRUE(controls().timerEnabled());
}

} // namespace
} // namespace stiromat::test
