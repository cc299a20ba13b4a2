// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim --board with the brick firmware, over the pseudo-terminal it
// makes: the game's start-up sequence byte for byte, the firmware's
// refusals, an overlong line, and the watchdog as the verbose log shows
// it; a flood of requests, a client that falls silent on TCP, and an idle
// board; a firmware that stops reading, whose client leaves; and the
// images it refuses to run.

#include "ServedBoard.h"

#include "BrickPins.h"
#include "board/UnoPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sys/wait.h>
#include <thread>
#include <utility>

namespace stiromat::test {
namespace {

class BoardOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        if (!built(BRICK_HEX))
            GTEST_SKIP() << "the brick firmware was not built";
        served_.emplace(BRICK_HEX);
        ASSERT_FALSE(served_->device.empty()) << "brick-sim gave no device";
        client_.emplace(served_->device);
        ASSERT_TRUE(client_->isOpen());
    }

    // Whether the log says that an output went on.
    bool anyOutputOn() {
        const auto lines = served_->log();
        return std::any_of(lines.begin(), lines.end(), [](const ServedBoard::LogLine& line) {
            return line.text.starts_with("A on") || line.text.starts_with("B on") ||
                   line.text.starts_with("C on");
        });
    }

    std::optional<ServedBoard> served_;
    std::optional<StreamClient> client_;
};

TEST_F(BoardOverPty, AnswersTheGamesStartUpByteForByte) {
    const std::vector<std::pair<std::string, std::string>> exchanges = {
        {"1 hello 1", "1 ok 1"},
        {"2 value 6", "2 ok 6"},
        {"3 value 3", "3 ok 1"},
        {"4 value 6", "4 ok 6"},
        {"5 kind 6", "5 ok 0"},
        {"6 value 3", "6 ok 1"},
        {"7 cmd 0 0 sound 3", "7 ok 0"},
        {"8 cmd 2 0 sent 0,1", "8 ok 0"},
        {"9 cmd 2 0 sent 1,3", "9 ok 0"},
        {"10 cmd 2 0 sent 2,1", "10 ok 0"},
        {"11 cmd 2 0 senm 0,1,0", "11 ok 0"},
        {"12 cmd 2 0 senm 1,4,0", "12 ok 0"},
        {"13 cmd 2 0 senm 2,1,0", "13 ok 0"},
    };
    // Opening the device resets the board, which greets first.
    std::string expected = "# stiromat brick, link protocol 1\n";
    for (const auto& [request, reply] : exchanges) {
        EXPECT_EQ(client_->ask(request), reply);
        expected += reply + "\n";
    }
    EXPECT_EQ(client_->line(300ms), std::nullopt);
    EXPECT_EQ(client_->received(), expected);
}

TEST_F(BoardOverPty, RefusesUnknownAndMalformedRequestsAndChangesNothing) {
    const std::vector<std::pair<std::string, std::string>> exchanges = {
        {"1 bogus 1", "1 err -2147220735 unknown verb"},
        {"2 hello", "2 err -2147220733 wrong number of arguments"},
        {"3 hello +1", "3 err -2147220734 argument not a 32-bit decimal number"},
        {"4 value 2147483648", "4 err -2147220734 argument not a 32-bit decimal number"},
        {"5 value 5", "5 err -2147220731 unknown item"},
        {"6 kind 8", "6 err -2147220731 brick kind not 5, 6 or 7"},
        {"7 cmd 2 0", "7 err -2147220733 wrong number of arguments"},
        {"8 cmd x 0 out 2,1", "8 err -2147220734 argument not a 32-bit decimal number"},
        {"9 cmd 2 0 jump 1", "9 err -2147220732 unknown command word"},
        {"10 cmd 2 0 out 2", "10 err -2147220733 wrong number of command numbers"},
        {"11 cmd 2 0 out 2,1,1", "11 err -2147220733 wrong number of command numbers"},
        {"12 cmd 2 0 out 2,x", "12 err -2147220734 command number not a 32-bit decimal number"},
        {"13 cmd 2 0 out 2,8", "13 err -2147220731 output mask not 0..7"},
        {"14 cmd 2 0 out 3,1", "14 err -2147220731 output mode not 0, 1 or 2"},
        {"15 cmd 2 0 dir 1,1", "15 err -2147220731 direction not 0 or 2"},
        {"16 cmd 2 0 sent 0,2", "16 err -2147220731 sensor type not 1 or 3"},
        {"17 cmd 2 0 senm 3,1,0", "17 err -2147220731 sensor input not 0..2"},
        {"18 cmd 2 0 senm 0,2,0", "18 err -2147220731 sensor mode not 1 or 4"},
        {"19 cmd 2 0 senm 0,1,32", "19 err -2147220731 slope not 0..31"},
        {"20 cmd 2 0 poll 8,1", "20 err -2147220731 poll source not 9"},
        {"21 cmd 2 0 setv 32,2,1", "21 err -2147220731 variable not 0..31"},
        {"22 cmd 2 0 setv 1,3,1", "22 err -2147220731 setv source not 2"},
        {"23 cmd 2 0 sound -1", "23 err -2147220731 sound number negative"},
        // No reply could be matched to a line without a usable sequence.
        {"0 cmd 2 0 out 2,7", "# bad request line dropped"},
        {"65536 cmd 2 0 out 2,7", "# bad request line dropped"},
        {"+1 cmd 2 0 out 2,7", "# bad request line dropped"},
        {"cmd 2 0 out 2,7", "# bad request line dropped"},
        {"24 value 3", "24 ok 1"},
    };
    ASSERT_EQ(client_->line(), "# stiromat brick, link protocol 1");
    for (const auto& [request, reply] : exchanges) {
        client_->send(request + "\n");
        EXPECT_EQ(client_->line(), reply) << request;
    }
    EXPECT_FALSE(anyOutputOn());
}

TEST_F(BoardOverPty, DropsAnOverlongLineAndAnswersTheNextRequest) {
    // It would switch everything on, were it not 30 bytes too long.
    const std::string overlong = "1 cmd 2 0 out 2,7" + std::string(213, ' ');
    client_->send(overlong + "\n2 value 3\n");
    EXPECT_EQ(client_->reply(), "2 ok 1");
    EXPECT_NE(client_->received().find("# overlong line dropped\n2 ok 1\n"), std::string::npos)
        << client_->received();
    EXPECT_FALSE(anyOutputOn());
}

TEST(BoardOverPtyQuietly, HoldsAFloodOfRequestsBackAndAnswersEveryOneInTurn) {
    if (!built(BRICK_HEX))
        GTEST_SKIP() << "the brick firmware was not built";
    ServedBoard served(BRICK_HEX, ServedBoard::Log::Quiet);
    StreamClient client(served.device);
    ASSERT_TRUE(client.isOpen());
    // Four times what the board and brick-sim take in at once: the rest
    // waits in the client's own buffers.
    constexpr int Requests = 3000;
    std::string flood;
    for (int seq = 1; seq <= Requests; ++seq)
        flood += std::to_string(seq) + " value 3\n";
    ASSERT_GT(flood.size(), 4 * 8192u);
    client.send(flood);
    for (int seq = 1; seq <= Requests; ++seq)
        ASSERT_EQ(client.reply(), std::to_string(seq) + " ok 1");
}

TEST_F(BoardOverPty, ASilentHostFindsEveryOutputStoppedASecondAfterItsLastRequest) {
    ASSERT_EQ(client_->ask("1 cmd 2 0 out 2,7"), "1 ok 0");
    // The log's stamps are the emulated time; however slow the machine, the
    // three stops come in the end.
    std::optional<std::chrono::milliseconds> asked;
    std::vector<std::chrono::milliseconds> stopped;
    for (const auto giveUp = std::chrono::steady_clock::now() + 10s;
         stopped.size() < 3 && std::chrono::steady_clock::now() < giveUp;) {
        for (const ServedBoard::LogLine& line : served_->log()) {
            if (line.text == "< 1 cmd 2 0 out 2,7")
                asked = line.at;
            if (line.text == "A off" || line.text == "B off" || line.text == "C off")
                stopped.push_back(line.at);
        }
    }
    ASSERT_TRUE(asked.has_value());
    ASSERT_EQ(stopped.size(), 3u);
    for (const auto at : stopped) {
        // The log stamps the request as it goes onto the line, a little
        // before its line end reaches the firmware.
        EXPECT_GE(at - *asked, 1000ms);
        EXPECT_LE(at - *asked, 1100ms);
    }
}

TEST(BoardOverTcp, ASilentClientGivesWayToOneThatWaitsWithARequest) {
    if (!built(BRICK_HEX))
        GTEST_SKIP() << "the brick firmware was not built";
    ChildProcess program(BRICK_SIM_PROGRAM,
                         {"--board", BRICK_HEX, "--listen", "127.0.0.1:0", "--headless"});
    const auto announced = program.readLine(30s);
    ASSERT_TRUE(announced && announced->starts_with("Listening on 127.0.0.1:"));
    const auto port =
        static_cast<std::uint16_t>(std::stoi(announced->substr(announced->rfind(':') + 1)));
    StreamClient first(port);
    ASSERT_TRUE(first.isOpen());
    EXPECT_EQ(first.ask("1 cmd 2 0 out 2,7"), "1 ok 0");
    // The first keeps its connection but says no more; the second's
    // request waits, then goes to the board reset for it.
    StreamClient second(port);
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(second.ask("1 cmd 2 0 poll 9,2"), "1 ok 0");
    EXPECT_EQ(second.line(300ms), std::nullopt);
    EXPECT_EQ(second.received(), "# stiromat brick, link protocol 1\n1 ok 0\n");
    first.send("2 value 3\n");
    EXPECT_EQ(first.reply(1s), std::nullopt);
}

TEST_F(BoardOverPty, IdlesWithoutSpinningOnceItsClientHasGone) {
    ASSERT_EQ(client_->ask("1 hello 1"), "1 ok 1");
    // The board restarts as the client goes and greets nobody: what it
    // says must still be taken, or the loop would wake for it without end.
    client_.reset();
    std::this_thread::sleep_for(300ms);
    const double before = served_->program.processorSeconds();
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(1s);
    EXPECT_LT(served_->program.processorSeconds() - before, 0.3);
    EXPECT_TRUE(served_->program.running());
}

// The probe image stops reading when told, with the lamp on: what its
// client sends then waits in brick-sim, which reads no more of the stream.
class DeafBoard : public ::testing::Test {
protected:
    void SetUp() override {
        if (!built(PROBE_HEX))
            GTEST_SKIP() << "the probe image was not built";
    }

    // Has the probe light the lamp and stop reading, and sends it far more
    // than brick-sim and the board take in.
    static void lightTheLampAndGoDeaf(StreamClient& client) {
        ASSERT_EQ(client.bytes(1), "P");
        const board::UnoPin lamp = board::unoPin(BrickPins::Lamp);
        client.send({'W', static_cast<char>(lamp.ddrRegister()), static_cast<char>(lamp.mask()),
                     'W', static_cast<char>(lamp.portRegister()), static_cast<char>(lamp.mask())});
        ASSERT_EQ(client.bytes(3), "Pkk");
        client.send("S");
        client.sendWhatFits(std::string(64 * 1024, 'x'));
    }
};

TEST_F(DeafBoard, ResetsAsItsPtyClientLeavesAndMeetsTheNextAfresh) {
    ServedBoard served(PROBE_HEX);
    ASSERT_FALSE(served.device.empty()) << "brick-sim gave no device";
    {
        StreamClient first(served.device);
        ASSERT_TRUE(first.isOpen());
        lightTheLampAndGoDeaf(first);
        ASSERT_TRUE(served.awaitLog({"C on"}));
    }
    EXPECT_TRUE(served.awaitLog({"reset: the client left", "C off"}));

    StreamClient second(served.device);
    ASSERT_TRUE(second.isOpen());
    EXPECT_TRUE(served.awaitLog({"reset: a client came"}));
    EXPECT_EQ(second.bytes(1), "P");
    second.send("E\x01z");
    // Not a byte of what the first client left behind reaches the board.
    EXPECT_EQ(second.bytes(2), "Pz");
    EXPECT_EQ(second.bytes(3, 300ms), "Pz");
}

TEST_F(DeafBoard, ResetsAsItsTcpClientLeaves) {
    ServedBoard served(PROBE_HEX, ServedBoard::Log::Verbose, ServedBoard::Window::None,
                       ServedBoard::Reach::Tcp);
    ASSERT_NE(served.port, 0) << "brick-sim gave no port";
    {
        StreamClient first(served.port);
        ASSERT_TRUE(first.isOpen());
        lightTheLampAndGoDeaf(first);
        ASSERT_TRUE(served.awaitLog({"C on"}));
    }
    EXPECT_TRUE(served.awaitLog({"reset: the client left", "C off"}));
}

struct BadImage {
    const char* name;
    std::string contents;
    const char* cause;
};

void PrintTo(const BadImage& bad, std::ostream* out) {
    *out << bad.name;
}

class BoardImages : public ::testing::TestWithParam<BadImage> {};

TEST_P(BoardImages, AreRefusedWithTheirCauseAndStatus2) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("board-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const BadImage& bad = GetParam();
    std::filesystem::path path = folder / (std::string(bad.name) + ".hex");
    if (bad.contents == "(folder)")
        path = folder;
    else if (bad.contents != "(missing)")
        std::ofstream(path, std::ios::binary) << bad.contents;

    ChildProcess program(BRICK_SIM_PROGRAM, {"--board", path.string(), "--pty", "--headless"}, {},
                         ChildProcess::Errors::Captured);
    const std::string errors = program.readErrors(10s);
    const auto status = program.waitForEnd(10s);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(status.has_value()) << "still running";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_NE(errors.find("brick-sim: " + path.string() + ": "), std::string::npos) << errors;
    EXPECT_NE(errors.find(bad.cause), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    Refused, BoardImages,
    ::testing::Values(BadImage{"Missing", "(missing)", "cannot open: No such file or directory"},
                      BadImage{"Folder", "(folder)", "is a directory"},
                      BadImage{"NotHex", "#include <Arduino.h>\n", "not an Intel HEX record"},
                      // One byte at 0x8000, past the 32 KB of flash.
                      BadImage{"TooBig", ":01800000007F\n:00000001FF\n",
                               "does not fit the ATmega328P's 32768 bytes of flash"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace stiromat::test
