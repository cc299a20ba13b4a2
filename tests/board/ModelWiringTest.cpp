// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ModelWiring.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace stiromat::board {
namespace {

using namespace std::chrono_literals;

// Stands in for the board: a test sets what the pins drive and looks at the inputs that were last
// handed over.
struct FakeTerminals : BoardTerminals {
    BoardOutputs outputs() const override { return driven; }
    void setInputs(const BoardInputs& inputs) override { given = inputs; }

    BoardOutputs driven;
    BoardInputs given;
};

// Notes the order of what it is told and reads fixed percentages.
struct FakeModel : sim::BrickModel {
    void advanceTo(std::chrono::milliseconds now) override {
        calls.push_back("advance " + std::to_string(now.count()));
    }
    // Gives one mark for each output in order, so right forwards, left backwards and lamp off
    // become "outputs F B -".
    void setOutputs(const sim::Outputs& outputs) override {
        std::string call = "outputs";
        for (const sim::Output& output : outputs)
            call += output.on ? (output.forward ? " F" : " B") : " -";
        calls.push_back(call);
    }
    // at() throws for an input outside 0 to 2, so a wrong index fails the test instead of reading
    // past the array.
    int sensorPercent(int input) const override { return readings.at(input); }
    void playSound(int) override {}

    std::vector<std::string> calls;
    std::array<int, 3> readings{};
};

TEST(ModelWiringTest, OutputsReachTheModelWhenTheyChangeAndReadingsComeBack) {
    FakeTerminals board;
    FakeModel model;
    ModelWiring wiring(board, model);

    model.readings = {0, 42, 0};
    wiring.step(10ms);
    // The light value comes from input 1, while inputs 0 and 2 become the two switches: 0 is
    // released, and 100 in the next step is pressed.
    EXPECT_EQ(board.given, (BoardInputs{42, false, false}));

    board.driven.outputs[0] = {true, true};
    board.driven.outputs[1] = {true, false};
    board.driven.buzzer = true;
    model.readings = {100, 7, 100};
    EXPECT_TRUE(wiring.step(20ms).buzzer);
    EXPECT_EQ(board.given, (BoardInputs{7, true, true}));
    // The buzzer alone is no change to the model.
    board.driven.buzzer = false;
    wiring.step(30ms);

    // Time is advanced before the outputs are passed on. The first step reports them even though
    // all are off, and the third reports none.
    const std::vector<std::string> expected = {"advance 10", "outputs - - -", "advance 20",
                                               "outputs F B -", "advance 30"};
    EXPECT_EQ(model.calls, expected);
}

} // namespace
} // namespace stiromat::board
