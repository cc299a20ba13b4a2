// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated brick reading command texts: what each does to outputs,
// sensors, polls and variables, what it rejects, and its watchdog.

#include "sim/Simulator.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace stiromat::sim {
namespace {

using namespace std::chrono_literals;

// A model whose sensors read what the test sets and which remembers what
// the brick did to it.
class RecordingModel : public BrickModel {
public:
    void advanceTo(std::chrono::milliseconds now) override { time = now; }
    // Stamps the outputs with the time of the last advance, so a test can tell at which moment the
    // brick switched them and whether it advanced the model first.
    void setOutputs(const Outputs& outputs) override {
        applied = outputs;
        appliedAt = time;
    }
    int sensorPercent(int input) const override { return percent.at(input); }
    void playSound(int sound) override { sounds.push_back(sound); }

    std::chrono::milliseconds time{0};
    std::chrono::milliseconds appliedAt{-1};
    Outputs applied{};
    std::array<int, 3> percent{0, 60, 100};
    std::vector<int> sounds;
};

// The model comes before the brick that is built on it. Each run() moves the clock 10ms and then
// sends, so afterwards `now` is the moment of the last request, from which the watchdog tests
// count.
struct Fixture {
    RecordingModel model;
    Simulator brick{model};
    std::chrono::milliseconds now{10'000};

    std::int32_t run(const std::string& text) {
        now += 10ms;
        return brick.command(text, now);
    }
};

// One character for each output in order: F or B for on and its direction, - for off. The
// direction of an output that is off does not show.
std::string onMask(const Outputs& outputs) {
    std::string text;
    for (const Output& output : outputs)
        text += output.on ? (output.forward ? 'F' : 'B') : '-';
    return text;
}

struct CommandCase {
    std::vector<std::string> commands;
    std::string outputs;
};

class OutputCommands : public testing::TestWithParam<CommandCase> {};

// Checks the brick's own outputs and those handed to the model, since the two could drift apart.
TEST_P(OutputCommands, FollowTheMaskAndDirection) {
    Fixture f;
    for (const std::string& command : GetParam().commands)
        EXPECT_EQ(f.run(command), 0) << command;
    EXPECT_EQ(onMask(f.brick.outputs()), GetParam().outputs);
    EXPECT_EQ(onMask(f.model.applied), GetParam().outputs);
}

// The second number is a mask with 1, 2 and 4 for the three outputs. After "out 2,7", "out 1,5"
// switches off 1 + 4 and leaves "-F-". A direction may be set before an output is switched on or
// while it runs, and an empty mask is accepted and does nothing.
INSTANTIATE_TEST_SUITE_P(Commands, OutputCommands,
                         testing::Values(CommandCase{{"out 2,1"}, "F--"},
                                         CommandCase{{"out 2,2"}, "-F-"},
                                         CommandCase{{"out 2,4"}, "--F"},
                                         CommandCase{{"out 2,7"}, "FFF"},
                                         CommandCase{{"out 2,7", "out 1,5"}, "-F-"},
                                         CommandCase{{"out 2,3", "out 0,1"}, "-F-"},
                                         CommandCase{{"dir 0,3", "out 2,3"}, "BB-"},
                                         CommandCase{{"out 2,3", "dir 0,2"}, "FB-"},
                                         CommandCase{{"dir 0,7", "dir 2,1", "out 2,7"}, "FBB"},
                                         CommandCase{{"out 2,0"}, "---"}));

// Mode 4 gives the percentage as it is, mode 1 a 0 or 1: 60 on input 1 polls as 60, 100 on input 2
// as 1.
TEST(Simulator, PollsReadEachInputInItsMode) {
    Fixture f;
    f.run("sent 1,3");
    f.run("senm 1,4,0");
    f.run("sent 2,1");
    f.run("senm 2,1,0");
    EXPECT_EQ(f.brick.sensorType(1), 3);
    EXPECT_EQ(f.brick.sensorMode(1), 4);
    EXPECT_EQ(f.run("poll 9,1"), 60);
    EXPECT_EQ(f.run("poll 9,2"), 1);
    f.model.percent = {0, 30, 0};
    EXPECT_EQ(f.run("poll 9,1"), 30);
    EXPECT_EQ(f.run("poll 9,2"), 0);
    EXPECT_EQ(f.brick.lastPoll(1), 30);
    // The same 30 percent that polled as 30 now polls as 0, so the mode is applied at each poll.
    f.run("senm 1,1,0");
    EXPECT_EQ(f.run("poll 9,1"), 0);
}

TEST(Simulator, SetsVariablesAndPlaysSounds) {
    Fixture f;
    f.run("setv 31,2,1");
    f.run("setv 0,2,-7");
    f.run("sound 3");
    f.run("sound 25");
    EXPECT_EQ(f.brick.variable(31), 1);
    EXPECT_EQ(f.brick.variable(0), -7);
    EXPECT_EQ(f.model.sounds, (std::vector<int>{3, 25}));
}

TEST(Simulator, AnswersItsItemsAndKeepsTheKind) {
    Fixture f;
    EXPECT_EQ(f.brick.value(3, f.now), 1);
    EXPECT_EQ(f.brick.value(6, f.now), 6);
    f.brick.selectKind(5, f.now);
    EXPECT_EQ(f.brick.value(6, f.now), 5);
    EXPECT_THROW(f.brick.value(4, f.now), std::invalid_argument);
    // A refused kind must leave the 5 chosen before in place.
    EXPECT_THROW(f.brick.selectKind(8, f.now), std::invalid_argument);
    EXPECT_EQ(f.brick.kind(), 5);
}

class Rejected : public testing::TestWithParam<std::string> {};

// Sets an output and a variable first, so that a rejected text which took effect in part would
// show.
TEST_P(Rejected, LeavesTheBrickAsItWas) {
    Fixture f;
    f.run("out 2,1");
    f.run("setv 1,2,5");
    EXPECT_THROW(f.run(GetParam()), std::invalid_argument) << GetParam();
    EXPECT_EQ(onMask(f.brick.outputs()), "F--");
    EXPECT_EQ(f.brick.variable(1), 5);
    EXPECT_EQ(f.brick.sensorType(0), 0);
    EXPECT_EQ(f.brick.sensorMode(0), 0);
}

// The grammar is strict: lower case words, one space, then numbers split by commas with no plus
// sign or stray blanks. Numbers just past a range are here too, such as variable 32 and mask 8.
// The one too large for 32 bits must also throw invalid_argument, not the out_of_range that
// std::stoi would give.
INSTANTIATE_TEST_SUITE_P(Commands, Rejected,
                         testing::Values("", "out", "out ", "out 2", "out 2,8", "out 3,1",
                                         "out -1,1", "out 2,-1", "out 2,1,1", "out 2;1", "out 2,1 ",
                                         " out 2,1", "out  2,1", "out 2,+1", "dir 1,1", "dir 2,8",
                                         "sent 3,1", "sent 0,2", "sent 0", "senm 0,2,0",
                                         "senm 0,1,32", "senm 0,1,-1", "senm 3,1,0", "poll 8,1",
                                         "poll 9,3", "poll 9", "setv 32,2,1", "setv 1,1,5",
                                         "setv -1,2,1", "sound", "sound -1", "beep 1",
                                         "out 2,99999999999", "OUT 2,1"));

TEST(Simulator, WatchdogStopsOutputsASecondAfterTheLastRequest) {
    Fixture f;
    f.run("out 2,3");
    const auto last = f.now;
    // Both sides of the limit: at 999ms the outputs still run, at exactly 1000ms they are off.
    f.brick.advanceTo(last + 999ms);
    EXPECT_EQ(onMask(f.brick.outputs()), "FF-");
    EXPECT_FALSE(f.brick.watchdogStopped());
    f.brick.advanceTo(last + 1000ms);
    EXPECT_EQ(onMask(f.brick.outputs()), "---");
    EXPECT_TRUE(f.brick.watchdogStopped());
    // The model saw the outputs stop at the watchdog's moment, not later.
    EXPECT_EQ(f.model.appliedAt, last + 1000ms);

    f.now = last + 1500ms;
    // A new command clears the stopped state but brings back only what it names; the second
    // output, on before the stop, stays off.
    f.run("out 2,1");
    EXPECT_FALSE(f.brick.watchdogStopped());
    EXPECT_EQ(onMask(f.brick.outputs()), "F--");
}

// Reading a value counts as a request just as a command does. Twenty steps of 140ms make 2.8s in
// all, yet no single gap reaches a second.
TEST(Simulator, RequestsKeepTheWatchdogQuiet) {
    Fixture f;
    f.run("out 2,1");
    for (int i = 0; i < 20; ++i) {
        f.now += 140ms;
        f.brick.value(3, f.now);
    }
    EXPECT_EQ(onMask(f.brick.outputs()), "F--");
    // A request that arrives too late finds the outputs already stopped.
    f.now += 1200ms;
    // The overdue stop is carried out before this request counts, so asking late does not save the
    // outputs.
    f.brick.value(3, f.now);
    EXPECT_EQ(onMask(f.brick.outputs()), "---");
}

TEST(Simulator, StopAllSwitchesEveryOutputOff) {
    Fixture f;
    f.run("out 2,7");
    // Takes no time argument: the outputs go off, and the model is told, without the clock moving.
    f.brick.stopAll();
    EXPECT_EQ(onMask(f.brick.outputs()), "---");
    EXPECT_EQ(onMask(f.model.applied), "---");
}

} // namespace
} // namespace stiromat::sim
