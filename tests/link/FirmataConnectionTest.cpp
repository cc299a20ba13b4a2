// SPDX-License-Identifier: GPL-3.0-or-later
// The firmata: backend's rules over an in-memory board: opening, the link
// states, failures, polls answered from reports, refusing bad command texts
// without a byte, the outputs off before the stream closes, and a sound
// played out by the event loop.

#include "link/FirmataConnection.h"

#include "BrickPins.h"

#include "base/Failure.h"
#include "link/LinkFailure.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stiromat::link {
namespace {

using namespace std::chrono_literals;

// What the board does and what it was sent; the test keeps a handle after
// the connection has taken the stream.
struct FakeBoard {
    std::optional<std::string> openFailure;
    // The version it tells, or nothing for a board that stays silent.
    std::optional<std::pair<int, int>> version = std::pair{2, 4};
    // Whether it sends reports (light readings) of its own.
    bool reporting = true;
    int light = 512;
    // How long it takes to start after its stream opens, saying nothing.
    std::chrono::milliseconds startsAfter{0};
    std::chrono::steady_clock::time_point openedAt;
    int opens = 0;
    bool open = false;
    bool hangUpAtNextRead = false;
    bool hangUpAtFirstWrite = false;
    // Takes no bytes, as a board stuck in its sketch: writes time out.
    bool stuck = false;
    std::string sent;
    // What was sent when the stream closed.
    std::optional<std::string> sentAtClose;
    std::string pending;
};

class BoardStream : public ByteStream {
public:
    explicit BoardStream(FakeBoard& board) : board_(board) {}

    void open(Deadline) override {
        if (board_.openFailure)
            throw std::runtime_error(*board_.openFailure);
        board_.open = true;
        board_.pending.clear();
        board_.openedAt = Clock::now();
        ++board_.opens;
    }
    void close() override {
        if (board_.open)
            board_.sentAtClose = board_.sent;
        board_.open = false;
    }
    Status write(std::string_view bytes, Deadline) override {
        if (board_.hangUpAtFirstWrite)
            board_.open = false;
        if (!board_.open)
            return Status::Closed;
        if (board_.stuck)
            return Status::Timeout;
        board_.sent.append(bytes);
        // A version query (0xF9) gets the version at once.
        if (board_.version && bytes.find('\xF9') != std::string_view::npos)
            board_.pending += {'\xF9', static_cast<char>(board_.version->first),
                               static_cast<char>(board_.version->second)};
        return Status::Done;
    }
    ReadResult read(Deadline deadline) override {
        if (!board_.open || board_.hangUpAtNextRead) {
            board_.open = false;
            return {Status::Closed, {}};
        }
        if (Clock::now() - board_.openedAt < board_.startsAfter) {
            std::this_thread::sleep_until(std::min(deadline, Clock::now() + 5ms));
            return {Status::Timeout, {}};
        }
        if (board_.reporting && board_.version)
            board_.pending += {'\xE0', static_cast<char>(board_.light & 0x7F),
                               static_cast<char>(board_.light >> 7)};
        if (board_.pending.empty()) {
            std::this_thread::sleep_until(std::min(deadline, Clock::now() + 5ms));
            return {Status::Timeout, {}};
        }
        return {Status::Done, std::exchange(board_.pending, {})};
    }

private:
    using Clock = std::chrono::steady_clock;
    FakeBoard& board_;
};

constexpr LinkTimings Short{100ms, 20ms, 100ms, 200ms, 100ms, 300ms};

struct Outcome {
    std::optional<std::int32_t> value;
    std::int32_t code = 0;
    std::string description;
};

template <typename Operation> Outcome attempt(Operation operation) {
    try {
        return {operation(), 0, {}};
    } catch (const Failure& failure) {
        return {std::nullopt, failure.code(), failure.description()};
    }
}

class FirmataLink : public ::testing::Test {
protected:
    FakeBoard board;
    std::optional<FirmataConnection> connection;

    void make(const LinkTimings& timings) {
        connection.emplace(std::make_unique<BoardStream>(board), "firmata:/dev/board", timings);
    }
    Outcome openIt(const LinkTimings& timings = Short) {
        make(timings);
        return attempt([&] {
            connection->open();
            return 0;
        });
    }
    Outcome command(const std::string& text) {
        return attempt([&] { return connection->sendCommand(2, 0, text); });
    }
};

TEST_F(FirmataLink, AsksWhoTheBoardIsAndSetsItUp) {
    EXPECT_EQ(openIt().code, 0);
    ASSERT_GE(board.sent.size(), 4u);
    EXPECT_EQ(board.sent.substr(0, 4), std::string("\xF9\xF0\x79\xF7"));
    // The set-up begins with a reset.
    EXPECT_NE(board.sent.find('\xFF'), std::string::npos);
    EXPECT_EQ(connection->queryValue(3), 1);
    EXPECT_EQ(connection->queryValue(6), 6);
}

struct OpeningFailure {
    const char* name;
    std::function<void(FakeBoard&)> arrange;
    std::int32_t code;
    const char* description;
};

class OpeningFails : public FirmataLink, public ::testing::WithParamInterface<OpeningFailure> {};

TEST_P(OpeningFails, WithTheLibrarysCodeAndStandsDownNamingTheCause) {
    GetParam().arrange(board);
    // A reopen interval that outlasts the opening and the look after it
    // even on a loaded machine.
    constexpr LinkTimings LongReopen{100ms, 20ms, 100ms, 5000ms, 100ms, 300ms};
    const Outcome opened = openIt(LongReopen);
    EXPECT_EQ(opened.code, GetParam().code);
    EXPECT_EQ(opened.description, GetParam().description);
    // Within the reopen interval: down, with the cause, and no traffic.
    const std::size_t sent = board.sent.size();
    const Outcome next = attempt([&] { return connection->queryValue(3); });
    EXPECT_EQ(next.code, LinkError::LinkLost);
    EXPECT_EQ(next.description, std::string("Link lost: ") + GetParam().description);
    EXPECT_EQ(board.sent.size(), sent);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, OpeningFails,
    ::testing::Values(
        OpeningFailure{
            "noDevice", [](FakeBoard& b) { b.openFailure = "No such file or directory"; },
            LinkError::CannotOpen, "Cannot open firmata:/dev/board: No such file or directory"},
        OpeningFailure{"silent", [](FakeBoard& b) { b.version.reset(); }, LinkError::NotResponding,
                       "Brick not responding: no Firmata board answers on firmata:/dev/board"},
        OpeningFailure{"goneAtOnce", [](FakeBoard& b) { b.hangUpAtFirstWrite = true; },
                       LinkError::CannotOpen,
                       "Cannot open firmata:/dev/board: the board closed the link"},
        OpeningFailure{"otherProtocol",
                       [](FakeBoard& b) {
                           b.version = std::pair{3, 1};
                       },
                       LinkError::BadVersion, "Unsupported protocol version 3.1"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FirmataLink, FindsABoardStillStartingAtALaterTryWithoutOpeningItAgain) {
    // Opening restarts it: it answers a while after its stream opened,
    // longer than an opening waits, and before the next try; the margins
    // hold on a loaded machine.
    constexpr LinkTimings Timings{100ms, 20ms, 300ms, 1200ms, 100ms, 10000ms};
    board.startsAfter = 1000ms;
    EXPECT_EQ(openIt(Timings).code, LinkError::NotResponding);
    std::this_thread::sleep_for(Timings.reopen);
    EXPECT_EQ(attempt([&] { return connection->queryValue(3); }).value, 1);
    // Up from then on: the next operation does not open it again.
    EXPECT_EQ(attempt([&] { return connection->queryValue(6); }).value, 6);
    EXPECT_EQ(board.opens, 1);
}

TEST_F(FirmataLink, AnswersPollsFromTheLatestReportWithoutAskingTheBoard) {
    ASSERT_EQ(openIt().code, 0);
    EXPECT_EQ(command("senm 1,4,0").code, 0);
    board.light = 1023;
    connection->queryValue(3);
    const std::size_t sent = board.sent.size();
    EXPECT_EQ(command("poll 9,1").value, 100);
    board.light = 511;
    EXPECT_EQ(command("poll 9,1").value, 50);
    EXPECT_EQ(command("senm 1,1,0").code, 0);
    EXPECT_EQ(command("poll 9,1").value, 1);
    EXPECT_EQ(board.sent.size(), sent);
}

TEST_F(FirmataLink, RefusesABadCommandTextWithoutSendingAByte) {
    ASSERT_EQ(openIt().code, 0);
    const std::size_t sent = board.sent.size();
    for (const char* text : {"beep 3", "out 2,8", "dir 1,1", "poll 9,x", "out 2,+1"}) {
        const Outcome refused = command(text);
        EXPECT_EQ(refused.code, LinkError::InvalidCommand) << text;
        EXPECT_TRUE(refused.description.starts_with("Invalid command text")) << text;
        EXPECT_NE(refused.description.find(text), std::string::npos) << refused.description;
    }
    EXPECT_EQ(board.sent.size(), sent);
}

// Checks that the bytes sent from `from` on leave every output off: the
// motors braked (both direction pins low), the lamp and the buzzer off.
void expectAllOffSince(const std::string& sent, std::size_t from) {
    // The pins as the port messages leave them, -1 for a port that none
    // restated: bit 0 of port 0 is pin 0, of port 1 pin 8.
    int ports[2] = {-1, -1};
    for (std::size_t i = from; i + 2 < sent.size(); ++i) {
        const auto command = static_cast<unsigned char>(sent[i]);
        if ((command & 0xF0) == 0x90 && (command & 0x0F) < 2)
            ports[command & 0x0F] = sent[i + 1] | (sent[i + 2] << 7);
    }
    for (const int pin : {BrickPins::RightForward, BrickPins::RightBackward, BrickPins::LeftForward,
                          BrickPins::LeftBackward, BrickPins::Lamp, BrickPins::Buzzer}) {
        const int port = ports[pin / 8];
        EXPECT_TRUE(port >= 0 && (port >> (pin % 8) & 1) == 0) << "pin " << pin;
    }
}

TEST_F(FirmataLink, SwitchesEverythingOffBeforeTheStreamCloses) {
    ASSERT_EQ(openIt().code, 0);
    EXPECT_EQ(command("out 2,7").code, 0);
    const std::size_t before = board.sent.size();
    connection.reset();
    ASSERT_TRUE(board.sentAtClose);
    // Said at the end, after the motors had been on.
    expectAllOffSince(*board.sentAtClose, before);
}

// A board found again after its link went down whose line stayed up: it
// was not reset and may still drive what it was told, however it answers
// the opening.
struct FoundAgain {
    const char* name;
    std::function<void(FakeBoard&)> arrange;
};

class FoundAgainAnswering : public FirmataLink, public ::testing::WithParamInterface<FoundAgain> {};

TEST_P(FoundAgainAnswering, IsSwitchedOffBeforeTheStreamCloses) {
    ASSERT_EQ(openIt().code, 0);
    EXPECT_EQ(command("out 2,7").code, 0);
    board.hangUpAtNextRead = true;
    EXPECT_EQ(attempt([&] { return connection->queryValue(3); }).code, LinkError::LinkLost);
    board.hangUpAtNextRead = false;
    GetParam().arrange(board);
    std::this_thread::sleep_for(Short.reopen);
    const std::size_t before = board.sent.size();
    EXPECT_EQ(attempt([&] { return connection->queryValue(3); }).code, LinkError::LinkLost);
    ASSERT_EQ(board.opens, 2);
    connection.reset();
    ASSERT_TRUE(board.sentAtClose);
    expectAllOffSince(*board.sentAtClose, before);
}

INSTANTIATE_TEST_SUITE_P(Boards, FoundAgainAnswering,
                         ::testing::Values(FoundAgain{"nothing",
                                                      [](FakeBoard& b) { b.version.reset(); }},
                                           FoundAgain{"anotherProtocol",
                                                      [](FakeBoard& b) {
                                                          b.version = std::pair{3, 1};
                                                      }}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(FirmataLink, TakesTheLinkDownWhenTheBoardStopsTakingBytes) {
    ASSERT_EQ(openIt().code, 0);
    EXPECT_EQ(command("out 2,1").code, 0);
    board.stuck = true;
    EXPECT_EQ(command("out 2,3").code, LinkError::NotResponding);
    // What was cut short leaves the board's pins unknown: the stream closes,
    // and a later opening sets the board up afresh.
    EXPECT_FALSE(board.open);
    board.stuck = false;
    std::this_thread::sleep_for(Short.reopen);
    EXPECT_EQ(attempt([&] { return connection->queryValue(3); }).value, 1);
    EXPECT_EQ(board.opens, 2);
}

TEST_F(FirmataLink, StandsDownWhenTheBoardFallsSilentOrGoesAndComesBack) {
    ASSERT_EQ(openIt().code, 0);
    EXPECT_EQ(command("senm 1,1,0").code, 0);
    board.reporting = false;
    connection->queryValue(3);
    // Past the board's last report and the wait for a new one.
    std::this_thread::sleep_for(firmata::FirmataBrick::AnswerWindow + 50ms);
    EXPECT_EQ(attempt([&] { return connection->queryValue(3); }).code, LinkError::NotResponding);
    board.reporting = true;

    board.hangUpAtNextRead = true;
    EXPECT_EQ(attempt([&] { return connection->queryValue(3); }).code, LinkError::LinkLost);
    board.hangUpAtNextRead = false;
    // The last opening is long past: the next operation opens again.
    EXPECT_EQ(attempt([&] { return connection->queryValue(3); }).value, 1);
    // What the brick was told before holds for the board found again: the
    // light sensor still reads as a boolean.
    board.light = 1023;
    connection->queryValue(3);
    EXPECT_EQ(command("poll 9,1").value, 1);
}

TEST_F(FirmataLink, PlaysASoundOutWithoutHoldingTheCaller) {
    ASSERT_EQ(openIt().code, 0);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(attempt([&] { return connection->sendCommand(0, 0, "sound 3"); }).code, 0);
    EXPECT_LT(took.elapsed(), 100);
    const std::size_t atStart = board.sent.size();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(board.sent.size(), atStart) << "the sound went on between operations";
}

} // namespace
} // namespace stiromat::link
