// SPDX-License-Identifier: GPL-3.0-or-later
// The two bricks brick-sim can serve, the brick firmware on the emulated
// board and the simulated brick's own peer, given one table of request
// lines: each answers every line alike, as the protocol has it. An err
// reply's code and description are each brick's own.

#include "board/Board.h"
#include "board/FirmwareImage.h"
#include "peer/StreamServer.h"
#include "sim/Simulator.h"
#include "support/FixedReadingModel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

// Sent behind every line: its reply closes what the line got.
const std::string Marker = "65000 value 3";
const std::string MarkerReply = "65000 ok 1";

// A brick spoken to over its byte stream: the lines that came back for
// one line sent, up to the marker's reply.
class Brick {
public:
    virtual ~Brick() = default;
    virtual std::string name() const = 0;

    std::vector<std::string> answer(const std::string& line) {
        send(line + "\n" + Marker + "\n");
        std::vector<std::string> lines;
        while (true) {
            const auto end = received_.find('\n');
            if (end == std::string::npos) {
                if (!receive())
                    return {"(no marker reply after " + received_ + ")"};
                continue;
            }
            std::string text = received_.substr(0, end);
            received_.erase(0, end + 1);
            if (text == MarkerReply)
                return lines;
            lines.push_back(std::move(text));
        }
    }

protected:
    virtual void send(const std::string& bytes) = 0;
    // Appends what came back to received_; false when nothing more will.
    virtual bool receive() = 0;

    std::string received_;
};

// The brick firmware on the step-wise board, with 60 percent of light on
// its sensor as the fixed model has.
class FirmwareBrick : public Brick {
public:
    explicit FirmwareBrick(const std::string& image) : board_(board::FirmwareImage::load(image)) {
        board_.setInputs({60, false, false});
        board_.runUntil(100ms);
        board_.readSerial();
    }
    std::string name() const override { return "the firmware"; }

protected:
    void send(const std::string& bytes) override { board_.writeSerial(bytes); }
    bool receive() override {
        const auto until = board_.time() + 500ms;
        while (board_.time() < until) {
            board_.runUntil(board_.time() + 100us);
            const std::string bytes = board_.readSerial();
            if (!bytes.empty()) {
                received_ += bytes;
                return true;
            }
        }
        return false;
    }

private:
    board::Board board_;
};

// brick-sim's own peer serving the simulated brick on one end of a socket
// pair, given its turn after each send as an event loop would.
class SimulatedBrick : public Brick {
public:
    SimulatedBrick() {
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_);
        ::fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        ::fcntl(ends_[1], F_SETFL, O_NONBLOCK);
        server_.begin(ends_[1]);
    }
    ~SimulatedBrick() override {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    std::string name() const override { return "the simulated brick"; }

protected:
    void send(const std::string& bytes) override {
        EXPECT_EQ(::write(ends_[0], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        EXPECT_TRUE(server_.readable());
    }
    bool receive() override {
        char bytes[512];
        const ssize_t count = ::read(ends_[0], bytes, sizeof bytes);
        if (count <= 0)
            return false;
        received_.append(bytes, static_cast<std::size_t>(count));
        return true;
    }

private:
    FixedReadingModel model_;
    sim::Simulator simulator_{model_};
    peer::StreamServer server_{simulator_, false, [] { return std::chrono::milliseconds(1000); }};
    int ends_[2] = {-1, -1};
};

struct Exchange {
    std::string request;
    // The one line that comes back, nothing when empty; "N err" stands
    // for any err reply to N.
    std::string answer;
};

bool fits(const std::vector<std::string>& got, const std::string& wanted) {
    if (wanted.empty())
        return got.empty();
    if (got.size() != 1)
        return false;
    if (wanted.ends_with(" err"))
        return got[0].starts_with(wanted + " ");
    return got[0] == wanted;
}

std::string shown(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "[" + line + "]";
    return text.empty() ? "nothing" : text;
}

// In order, on one session: a request may rely on the ones before it.
const std::vector<Exchange> Exchanges = {
    {"1 hello 1", "1 ok 1"},
    {"2 hello 2", "2 ok 1"},
    {"3 value 3", "3 ok 1"},
    {"4 value 6", "4 ok 6"},
    {"5 kind 7", "5 ok 0"},
    {"6 value 6", "6 ok 7"},
    {"7 cmd 2 0 out 2,1", "7 ok 0"},
    {"8 cmd 2 0 dir 0,3", "8 ok 0"},
    {"9 cmd 2 0 out 1,7", "9 ok 0"},
    {"10 cmd 2 0 sent 1,3", "10 ok 0"},
    {"11 cmd 2 0 senm 1,4,0", "11 ok 0"},
    {"12 cmd 2 0 poll 9,1", "12 ok 60"},
    {"13 cmd 2 0 senm 1,1,0", "13 ok 0"},
    {"14 cmd 2 0 poll 9,1", "14 ok 1"},
    {"15 cmd 2 0 poll 9,2", "15 ok 0"},
    {"16 cmd 2 0 setv 31,2,-5", "16 ok 0"},
    {"17 cmd 0 0 sound 3", "17 ok 0"},
    {"65535 value 3", "65535 ok 1"},
    {"007 value 3", "7 ok 1"},
    {"18 value 3\r", "18 ok 1"},
    // Refused, each with its sequence number.
    {"19 bogus 1", "19 err"},
    {"20 hello", "20 err"},
    {"21 hello +1", "21 err"},
    {"22 hello 1 2", "22 err"},
    {"23 value 2147483648", "23 err"},
    {"24 value 4", "24 err"},
    {"25 kind 4", "25 err"},
    {"26 kind 70000", "26 err"},
    {"27 cmd 2 0", "27 err"},
    {"28 cmd x 0 out 2,1", "28 err"},
    {"29 cmd 2 0 jump 1", "29 err"},
    {"30 cmd 2 0 ", "30 err"},
    {"31 cmd 2 0 out 2", "31 err"},
    {"32 cmd 2 0 out 2,1,1", "32 err"},
    {"33 cmd 2 0 out 2,+1", "33 err"},
    {"34 cmd 2 0 out 2,8", "34 err"},
    {"35 cmd 2 0 out 3,1", "35 err"},
    {"36 cmd 2 0 dir 1,1", "36 err"},
    {"37 cmd 2 0 sent 0,2", "37 err"},
    {"38 cmd 2 0 senm 3,1,0", "38 err"},
    {"39 cmd 2 0 senm 0,2,0", "39 err"},
    {"40 cmd 2 0 senm 0,1,32", "40 err"},
    {"41 cmd 2 0 poll 8,1", "41 err"},
    {"42 cmd 2 0 setv 32,2,1", "42 err"},
    {"43 cmd 2 0 setv 1,3,1", "43 err"},
    {"44 cmd 2 0 sound -1", "44 err"},
    {"45  value 3", "45 err"},
    {std::string("46 value 3\0", 11), "46 err"},
    // A bare sequence number is a request without a verb.
    {"47", "47 err"},
    {"48 ", "48 err"},
    // No usable sequence number: nothing could carry the reply.
    {"0 value 3", "# bad request line dropped"},
    {"65536 value 3", "# bad request line dropped"},
    {"-1 value 3", "# bad request line dropped"},
    {"+1 value 3", "# bad request line dropped"},
    {"value 3", "# bad request line dropped"},
    {"49\tvalue 3", "# bad request line dropped"},
    {"", "# bad request line dropped"},
    {"\r", "# bad request line dropped"},
    // Comments are the sender's notes: nothing comes back.
    {"# a note", ""},
    {"#", ""},
    {"#50 value 3", ""},
    // The longest line, and one byte more.
    {"51 cmd 2 0 " + std::string(189, 'x'), "51 err"},
    {"52 cmd 2 0 " + std::string(190, 'x'), "# overlong line dropped"},
    {"53 value 3", "53 ok 1"},
};

TEST(PeerAgreement, TheFirmwareAndTheSimulatedBrickAnswerEveryLineAlike) {
    if (std::string(BRICK_HEX).empty() || !std::filesystem::exists(BRICK_HEX))
        GTEST_SKIP() << "the brick firmware was not built";
    std::vector<std::unique_ptr<Brick>> bricks;
    bricks.push_back(std::make_unique<FirmwareBrick>(BRICK_HEX));
    bricks.push_back(std::make_unique<SimulatedBrick>());
    for (const Exchange& exchange : Exchanges) {
        for (const auto& brick : bricks) {
            const std::vector<std::string> got = brick->answer(exchange.request);
            EXPECT_TRUE(fits(got, exchange.answer))
                << brick->name() << " answers \"" << exchange.request << "\" with " << shown(got)
                << ", not \"" << exchange.answer << "\"";
        }
    }
}

} // namespace
} // namespace stiromat::test
