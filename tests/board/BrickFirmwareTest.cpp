// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Board.h"
#include "board/ModelWiring.h"

#include "BrickPins.h"
#include "TestImages.h"
#include "sim/Course.h"
#include "sim/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace stiromat::board {
namespace {

using namespace std::chrono_literals;

// The brick firmware on the step-wise board, spoken to in the link
// protocol the way the game speaks to a real brick.
class BrickFirmwareTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_IMAGE(test::brickHex());
        board_ = std::make_unique<Board>(FirmwareImage::load(test::brickHex()));
        board_->runUntil(100ms);
        board_->readSerial();
    }

    // The reply line to one request, without comment lines; empty when
    // none came within the library's 250 ms.
    std::string request(const std::string& line) {
        board_->writeSerial(line + "\n");
        const auto until = board_->time() + 250ms;
        while (board_->time() < until) {
            board_->runUntil(board_->time() + 100us);
            pending_ += board_->readSerial();
            for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                std::string reply = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                if (!reply.empty() && reply[0] != '#')
                    return reply;
            }
        }
        return "";
    }

    // The value of an ok reply to the request ("N ok" is 0); none for any
    // other reply.
    std::optional<long> ask(const std::string& line) {
        const std::string seq = line.substr(0, line.find(' '));
        const std::string reply = request(line);
        if (reply == seq + " ok")
            return 0;
        if (reply.rfind(seq + " ok ", 0) != 0)
            return std::nullopt;
        return std::stol(reply.substr(seq.size() + 4));
    }

    std::unique_ptr<Board> board_;
    std::string pending_;
};

TEST_F(BrickFirmwareTest, AnswersAndDrivesTheWiredParts) {
    EXPECT_EQ(request("1 hello 1"), "1 ok 1");
    EXPECT_EQ(ask("2 cmd 2 0 dir 2,1"), 0);
    EXPECT_EQ(ask("3 cmd 2 0 dir 0,2"), 0);
    EXPECT_EQ(ask("4 cmd 2 0 out 2,7"), 0);
    const sim::Outputs outputs = board_->outputs().outputs;
    EXPECT_TRUE(outputs[0].on && outputs[0].forward);
    EXPECT_TRUE(outputs[1].on && !outputs[1].forward);
    EXPECT_TRUE(outputs[2].on);

    board_->setInputs({40, true, false});
    EXPECT_EQ(ask("5 cmd 2 0 poll 9,1"), 40);
    EXPECT_EQ(ask("6 cmd 2 0 poll 9,2"), 100);
    EXPECT_EQ(ask("7 cmd 2 0 poll 9,0"), 0);
}

// The pins of the outputs as a text: A's enable, forward and backward pin,
// B's, then the lamp, each H or L, with a blank between the outputs.
std::string outputPins(const Board& board) {
    using namespace BrickPins;
    std::string text;
    for (const unsigned char pin :
         {RightEnable, RightForward, RightBackward, LeftEnable, LeftForward, LeftBackward, Lamp}) {
        const PinLevel level = board.pinLevel(pin);
        text += level == PinLevel::High ? 'H' : level == PinLevel::Low ? 'L' : '?';
        if (pin == RightBackward || pin == LeftBackward)
            text += ' ';
    }
    return text;
}

// What a host sends after its last request: nothing, or bytes that make no
// request the firmware carries out, as fast as the line carries them.
struct AfterLastRequest {
    const char* name;
    std::string bytes;
    // Whether lines with a usable sequence number reach the firmware, each
    // to be refused.
    bool numbered = false;
};

void PrintTo(const AfterLastRequest& after, std::ostream* out) {
    *out << after.name;
}

class WatchdogTest : public BrickFirmwareTest,
                     public ::testing::WithParamInterface<AfterLastRequest> {
protected:
    // Runs the board until `after` has passed since the last request
    // carried out, or at most five seconds, keeping the parameter's bytes
    // on the line every frame and reading the replies that come back.
    void runSending(std::chrono::nanoseconds after) {
        const std::string& bytes = GetParam().bytes;
        const auto bound = board_->time() + 5s;
        while (board_->time() < std::min(lastCarriedOut_ + after, bound)) {
            if (!bytes.empty() && board_->serialBacklog() < bytes.size())
                board_->writeSerial(bytes);
            board_->runUntil(std::min(lastCarriedOut_ + after, board_->time() + 1ms));
            pending_ += board_->readSerial();
            for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                const std::string reply = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                const std::string verdict = reply.substr(reply.find(' ') + 1, 3);
                if (verdict == "ok " || verdict == "ok") {
                    // Its line came before its reply was complete.
                    lastCarriedOut_ = board_->time();
                } else if (verdict == "err") {
                    ++refused_;
                }
            }
        }
    }

    std::chrono::nanoseconds lastCarriedOut_{0};
    int refused_ = 0;
};

TEST_P(WatchdogTest, BrakesEveryOutputASecondAfterTheLastRequestCarriedOutAndNotBefore) {
    ASSERT_EQ(ask("1 cmd 2 0 out 2,7"), 0);
    // The request's line end came just before its reply was complete.
    const auto lastRequest = board_->time();
    lastCarriedOut_ = lastRequest;
    board_->takeChanges();
    runSending(990ms);
    EXPECT_EQ(outputPins(*board_), "HHL HHL H");
    runSending(1100ms);
    EXPECT_EQ(outputPins(*board_), "HLL HLL L");
    const std::vector<BoardChange> changes = board_->takeChanges();
    ASSERT_EQ(changes.size(), 3u);
    for (const BoardChange& change : changes) {
        EXPECT_FALSE(change.on);
        EXPECT_GE(change.at, lastRequest + 995ms);
        EXPECT_LE(change.at, lastCarriedOut_ + 1005ms);
    }
    // The junk reached the firmware as the parameter says.
    EXPECT_EQ(refused_ > 0, GetParam().numbered) << refused_ << " refused";
}

// A bare line end gets a comment many times its length back, so a host
// that sends them without pause keeps the firmware writing and its
// receiver never empty; bytes are lost then, and what is left of the junk
// is spliced into other lines. Junk without a digit never makes a
// sequence number. The numbered junk is refused, and so are the lines
// spliced from it that carry one, such as "6 0 value" out of "0 value 6";
// a splice the firmware carries out ("60 value 6") would count, and the
// second is measured from its reply.
INSTANTIATE_TEST_SUITE_P(
    Host, WatchdogTest,
    ::testing::Values(AfterLastRequest{"FallsSilent", ""},
                      AfterLastRequest{"SendsBareLineEnds", std::string(64, '\n')},
                      AfterLastRequest{"SendsLinesWithoutSequence", "hello one\n"},
                      AfterLastRequest{"SendsComments", "# still here\n"},
                      AfterLastRequest{"SendsOverlongLines", std::string(300, 'x') + "\n"},
                      AfterLastRequest{"SendsRequestsNumberedZero", "0 value 6\n", true},
                      AfterLastRequest{"SendsRequestsWithoutVerb", "6 0 value\n", true},
                      AfterLastRequest{"SendsRefusedRequests", "9 value 9\n", true},
                      AfterLastRequest{"SendsRefusedCommands", "5 cmd 2 0 jump 5\n", true}),
    [](const auto& test) { return std::string(test.param.name); });

// A host that polls at the game's pace keeps the wheels turning: the
// watchdog stops nothing while requests are carried out.
TEST_F(BrickFirmwareTest, PollsAtTheGamesPaceKeepEveryOutputOn) {
    ASSERT_EQ(ask("1 cmd 2 0 out 2,7"), 0);
    board_->takeChanges();
    const auto start = board_->time();
    for (int seq = 2; board_->time() < start + 3s; ++seq) {
        ASSERT_TRUE(ask(std::to_string(seq) + " cmd 2 0 poll 9,1"));
        board_->runUntil(board_->time() + 140ms);
    }
    EXPECT_EQ(outputPins(*board_), "HHL HHL H");
    EXPECT_TRUE(board_->takeChanges().empty());
}

TEST_F(BrickFirmwareTest, TouchInputsListenWithTheirPullUpsAndTheLightPinFloats) {
    EXPECT_EQ(board_->pinLevel(BrickPins::FinishTouch), PinLevel::PulledUp);
    EXPECT_EQ(board_->pinLevel(BrickPins::SpareTouch), PinLevel::PulledUp);
    EXPECT_EQ(board_->pinLevel(BrickPins::LightSensor), PinLevel::Floating);
    EXPECT_EQ(outputPins(*board_), "LLL LLL L");
}

struct PinCase {
    const char* name;
    std::vector<std::string> commands;
    std::string pins;
};

void PrintTo(const PinCase& pins, std::ostream* out) {
    *out << pins.name;
}

class PinStateTest : public BrickFirmwareTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(PinStateTest, CommandsLeaveThePinsAsTheWiringWantsThem) {
    int seq = 0;
    for (const std::string& command : GetParam().commands) {
        const std::string line = std::to_string(++seq) + " cmd 2 0 " + command;
        ASSERT_EQ(ask(line), 0) << line;
    }
    EXPECT_EQ(outputPins(*board_), GetParam().pins);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PinStateTest,
    ::testing::Values(PinCase{"AForwards", {"out 2,1"}, "HHL LLL L"},
                      PinCase{"ABackwards", {"dir 0,1", "out 2,1"}, "HLH LLL L"},
                      PinCase{"ABrakes", {"out 2,1", "out 1,1"}, "HLL LLL L"},
                      PinCase{"AFloats", {"out 2,1", "out 0,1"}, "LLL LLL L"},
                      PinCase{"BForwards", {"out 2,2"}, "LLL HHL L"},
                      PinCase{"BBackwards", {"dir 0,2", "out 2,2"}, "LLL HLH L"},
                      PinCase{"BBrakes", {"out 1,2"}, "LLL HLL L"},
                      PinCase{"BFloats", {"out 2,2", "out 0,2"}, "LLL LLL L"},
                      PinCase{"TurnWhileOn", {"out 2,3", "dir 0,3"}, "HLH HLH L"},
                      PinCase{"TurnBackWhileOn", {"dir 0,3", "out 2,3", "dir 2,1"}, "HHL HLH L"},
                      PinCase{"TurnWhileBraking", {"out 1,3", "dir 0,3"}, "HLL HLL L"},
                      PinCase{"LampOn", {"out 2,4"}, "LLL LLL H"},
                      PinCase{"LampOff", {"out 2,4", "out 1,4"}, "LLL LLL L"},
                      PinCase{"LampFloats", {"out 2,4", "out 0,4"}, "LLL LLL L"},
                      PinCase{"AllOn", {"out 2,7"}, "HHL HHL H"},
                      PinCase{"NoMask", {"out 2,7", "out 1,0", "dir 0,0"}, "HHL HHL H"}),
    [](const auto& test) { return std::string(test.param.name); });

struct ReadingCase {
    const char* name;
    int input;
    // 0 leaves the input in the mode it starts in.
    int mode;
    BoardInputs given;
    long reading;
};

void PrintTo(const ReadingCase& reading, std::ostream* out) {
    *out << reading.name;
}

class ReadingTest : public BrickFirmwareTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingTest, EachInputReadsWhatItsPinSeesInItsMode) {
    const ReadingCase& reading = GetParam();
    board_->setInputs(reading.given);
    if (reading.mode != 0) {
        ASSERT_EQ(ask("1 cmd 2 0 senm " + std::to_string(reading.input) + "," +
                      std::to_string(reading.mode) + ",0"),
                  0);
    }
    EXPECT_EQ(ask("2 cmd 2 0 poll 9," + std::to_string(reading.input)), reading.reading);
}

// The light percent becomes the voltage on A0: 44 percent is 2.2 V.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadingTest,
    ::testing::Values(ReadingCase{"DarkUnset", 1, 0, {0, false, false}, 0},
                      ReadingCase{"DarkPercent", 1, 4, {0, false, false}, 0},
                      ReadingCase{"ThresholdPercent", 1, 4, {44, false, false}, 44},
                      ReadingCase{"JustBelowHalfPercent", 1, 4, {49, false, false}, 49},
                      ReadingCase{"HalfPercent", 1, 4, {50, false, false}, 50},
                      ReadingCase{"BrightPercent", 1, 4, {99, false, false}, 99},
                      ReadingCase{"FullPercent", 1, 4, {100, false, false}, 100},
                      ReadingCase{"JustBelowHalfBoolean", 1, 1, {49, false, false}, 0},
                      ReadingCase{"HalfBoolean", 1, 1, {50, false, false}, 1},
                      ReadingCase{"FullBoolean", 1, 1, {100, false, false}, 1},
                      ReadingCase{"FinishPressedBoolean", 2, 1, {0, true, false}, 1},
                      ReadingCase{"FinishReleasedBoolean", 2, 1, {100, false, true}, 0},
                      ReadingCase{"FinishPressedPercent", 2, 4, {0, true, false}, 100},
                      ReadingCase{"FinishReleasedUnset", 2, 0, {0, false, false}, 0},
                      ReadingCase{"SparePressedBoolean", 0, 1, {0, false, true}, 1},
                      ReadingCase{"SpareReleasedBoolean", 0, 1, {100, true, false}, 0},
                      ReadingCase{"SparePressedUnset", 0, 0, {0, false, true}, 100}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(BrickFirmwareTest, TheWiredModelDrivesOnItsCourse) {
    sim::World world(sim::Course::makeDefault());
    ModelWiring wiring(*board_, world);
    const sim::Pose start = world.pose();
    ASSERT_EQ(ask("1 cmd 2 0 dir 2,3"), 0);
    ASSERT_EQ(ask("2 cmd 2 0 out 2,3"), 0);
    for (int step = 1; step <= 30; ++step) {
        board_->runUntil(board_->time() + 10ms);
        wiring.step(std::chrono::duration_cast<std::chrono::milliseconds>(board_->time()));
    }
    // About 30 cm/s for 0.3 s.
    const double moved = std::hypot(world.pose().x - start.x, world.pose().y - start.y);
    EXPECT_NEAR(moved, 9, 1);
}

} // namespace
} // namespace stiromat::board
