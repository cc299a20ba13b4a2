// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim's side of the protocol: the reply to each kind of request line,
// and serving a stream step by step until it closes.

#include "peer/PeerSession.h"
#include "peer/StreamServer.h"
#include "sim/Simulator.h"
#include "support/FixedReadingModel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::peer {
namespace {

using namespace std::chrono_literals;

struct Exchange {
    std::string request;
    std::string reply;
};

class Requests : public testing::TestWithParam<Exchange> {};

TEST_P(Requests, GetTheirReply) {
    test::FixedReadingModel model;
    sim::Simulator brick(model);
    PeerSession session(brick);
    EXPECT_EQ(session.answer(GetParam().request, 1000ms), GetParam().reply);
}

const std::string Reject = std::to_string(sim::Simulator::RejectCode);

INSTANTIATE_TEST_SUITE_P(
    Lines, Requests,
    testing::Values(Exchange{"1 hello 1", "1 ok 1\n"}, Exchange{"1 hello 2", "1 ok 1\n"},
                    Exchange{"2 value 6", "2 ok 6\n"}, Exchange{"3 value 3", "3 ok 1\n"},
                    Exchange{"65535 value 3", "65535 ok 1\n"},
                    Exchange{"3 value 4", "3 err " + Reject + " unknown item 4\n"},
                    Exchange{"4 kind 5", "4 ok 0\n"},
                    Exchange{"5 kind 70000", "5 err " + Reject + " bad argument\n"},
                    Exchange{"6 cmd 2 0 out 2,1", "6 ok 0\n"},
                    Exchange{"7 cmd 2 0 poll 9,1", "7 ok 60\n"},
                    Exchange{"8 cmd 0 0 sound 3", "8 ok 0\n"},
                    Exchange{"9 cmd 2 0 out 2,9", "9 err " + Reject + " bad output mask\n"},
                    Exchange{"10 cmd 2 0", "10 err " + Reject + " bad argument\n"},
                    Exchange{"11 cmd x 0 sound 3", "11 err " + Reject + " bad argument\n"},
                    Exchange{"12 frob 1", "12 err " + Reject + " unknown request\n"},
                    Exchange{"13 value", "13 err " + Reject + " bad argument\n"},
                    Exchange{"14", "14 err " + Reject + " unknown request\n"},
                    Exchange{"# a note", ""}, Exchange{"#15 value 3", ""},
                    Exchange{"0 value 3", "# bad request line dropped\n"},
                    Exchange{"value 3", "# bad request line dropped\n"},
                    Exchange{"", "# bad request line dropped\n"}));

// A stream server on one end of a socket pair, the test on the other; the
// test gives the server its turn, as an event loop would.
struct Served {
    test::FixedReadingModel model;
    sim::Simulator brick{model};
    // The server's clock, moved on by the test.
    std::chrono::milliseconds now{1000};
    StreamServer server{brick, false, [this] { return now; }};
    int ends[2] = {-1, -1};

    Served() {
        // The server's end does not block, as brick-sim's streams do not.
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        server.begin(ends[1]);
    }
    ~Served() {
        for (const int end : ends)
            if (end >= 0)
                ::close(end);
    }
    void send(const std::string& bytes) {
        EXPECT_EQ(::write(ends[0], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        EXPECT_TRUE(server.readable());
    }
    std::string ask(const std::string& bytes) {
        send(bytes);
        std::string reply;
        char buffer[512];
        while (reply.empty() || reply.back() != '\n') {
            const ssize_t count = ::read(ends[0], buffer, sizeof buffer);
            if (count <= 0)
                break;
            reply.append(buffer, static_cast<std::size_t>(count));
        }
        return reply;
    }
};

TEST(StreamServer, AnswersLinesHoweverTheyArriveAndDropsOverlongOnes) {
    Served served;
    EXPECT_EQ(served.ask("1 hello 1\r\n"), "1 ok 1\n");
    EXPECT_EQ(served.ask(std::string(300, 'x') + "\n"), "# overlong line dropped\n");
    served.send("2 val");
    EXPECT_EQ(served.ask("ue 6\n"), "2 ok 6\n");
}

TEST(StreamServer, StopsTheOutputsWhenTheStreamCloses) {
    Served served;
    EXPECT_EQ(served.ask("1 cmd 2 0 out 2,3\n"), "1 ok 0\n");
    EXPECT_TRUE(served.brick.outputs()[0].on);
    ::close(served.ends[0]);
    served.ends[0] = -1;
    EXPECT_FALSE(served.server.readable());
    EXPECT_FALSE(served.brick.outputs()[0].on);
    EXPECT_FALSE(served.brick.outputs()[1].on);
}

TEST(StreamServer, StopsTheOutputsWhenRequestsStopComing) {
    Served served;
    EXPECT_EQ(served.ask("1 cmd 2 0 out 2,1\n"), "1 ok 0\n");
    served.now += 999ms;
    served.server.idle();
    EXPECT_TRUE(served.brick.outputs()[0].on);
    served.now += 1ms;
    served.server.idle();
    EXPECT_TRUE(served.brick.watchdogStopped());
    EXPECT_FALSE(served.brick.outputs()[0].on);
}

// A host that sends one line without pause after switching the outputs
// on: junk that carries a usable sequence number, as lines spliced from a
// flood do, gets its reply and keeps nothing on; requests carried out keep
// the outputs on, a hello as much as a poll.
struct Flood {
    const char* name;
    std::string line;
    // The start of each reply.
    std::string reply;
    bool keepsOn = false;
};

void PrintTo(const Flood& flood, std::ostream* out) {
    *out << flood.name;
}

class Flooded : public testing::TestWithParam<Flood> {};

TEST_P(Flooded, OnlyRequestsCarriedOutHoldTheWatchdogOff) {
    Served served;
    ASSERT_EQ(served.ask("1 cmd 2 0 out 2,7\n"), "1 ok 0\n");
    const auto lastCarriedOut = served.now;
    const auto flood = [&](std::chrono::milliseconds until) {
        while (served.now < until) {
            served.now += 5ms;
            const std::string reply = served.ask(GetParam().line + "\n");
            ASSERT_TRUE(reply.starts_with(GetParam().reply)) << reply;
            served.server.idle();
        }
    };
    flood(lastCarriedOut + 995ms);
    EXPECT_TRUE(served.brick.outputs()[0].on);
    flood(lastCarriedOut + 1000ms);
    EXPECT_EQ(served.brick.outputs()[0].on, GetParam().keepsOn);
    flood(lastCarriedOut + 3s);
    EXPECT_EQ(served.brick.outputs()[0].on, GetParam().keepsOn);
    EXPECT_EQ(served.brick.watchdogStopped(), !GetParam().keepsOn);
}

INSTANTIATE_TEST_SUITE_P(Host, Flooded,
                         testing::Values(Flood{"NumberedZero", "0 value 6",
                                               "# bad request line dropped"},
                                         Flood{"WithoutVerb", "6 0 value", "6 err "},
                                         Flood{"UnknownItem", "9 value 9", "9 err "},
                                         Flood{"UnknownKind", "7 kind 9", "7 err "},
                                         Flood{"UnknownCommand", "5 cmd 2 0 jump 5", "5 err "},
                                         Flood{"HelloWithoutVersion", "8 hello", "8 err "},
                                         Flood{"Polls", "3 cmd 2 0 poll 9,1", "3 ok 60", true},
                                         Flood{"Values", "4 value 3", "4 ok 1", true},
                                         Flood{"Hellos", "2 hello 1", "2 ok 1", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(StreamServer, EndsAStreamWhosePeerStopsReading) {
    Served served;
    // Requests keep coming but no reply is ever read: once the socket's
    // buffers are full the reply cannot go, and the stream is given up.
    const std::string request = "1 value 3\n";
    std::string burst;
    while (burst.size() < 4000)
        burst += request;
    ::fcntl(served.ends[0], F_SETFL, O_NONBLOCK);
    bool open = true;
    for (int round = 0; round < 10000 && open; ++round) {
        if (::write(served.ends[0], burst.data(), burst.size()) < 0) {
            EXPECT_EQ(errno, EAGAIN);
        }
        open = served.server.readable();
    }
    EXPECT_FALSE(open);
}

} // namespace
} // namespace stiromat::peer
