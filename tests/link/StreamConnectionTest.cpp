// SPDX-License-Identifier: GPL-3.0-or-later
// The stream connection's rules over an in-memory stream: the greeting,
// sequence numbers, the waits it grants, and going down and coming back.

#include "link/StreamConnection.h"
#include "base/Failure.h"
#include "link/LinkFailure.h"

#include "ReplyCases.h"
#include "support/FailureCode.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace stiromat::link {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the far end does; shared with the test, which keeps a handle after
// the connection has taken the stream.
struct FakePeer {
    // The reply bytes to a written line; nothing means silence.
    std::function<std::optional<std::string>(const std::string& line)> answer =
        [](const std::string& line) -> std::optional<std::string> {
        return line.substr(0, line.find(' ')) + " ok 1\n";
    };
    std::optional<std::string> openFailure;
    bool closeAfterNextWrite = false;
    // Takes no bytes, as a peer that stopped reading: writes time out.
    bool stuck = false;

    int opens = 0;
    bool open = false;
    std::vector<std::string> written;
    std::vector<std::chrono::milliseconds> grantedWaits;
    std::deque<std::string> pending;
};

class FakeStream : public ByteStream {
public:
    explicit FakeStream(FakePeer& peer) : peer_(peer) {}

    void open(Deadline) override {
        ++peer_.opens;
        if (peer_.openFailure)
            throw std::runtime_error(*peer_.openFailure);
        peer_.open = true;
        peer_.pending.clear();
    }
    void close() override { peer_.open = false; }
    Status write(std::string_view bytes, Deadline deadline) override {
        if (!peer_.open)
            return Status::Closed;
        if (peer_.stuck)
            return Status::Timeout;
        peer_.written.emplace_back(bytes);
        peer_.grantedWaits.push_back(
            std::chrono::round<std::chrono::milliseconds>(deadline - Clock::now()));
        if (std::exchange(peer_.closeAfterNextWrite, false))
            peer_.open = false;
        else if (auto reply = peer_.answer(std::string(bytes)))
            peer_.pending.push_back(*reply);
        return Status::Done;
    }
    ReadResult read(Deadline deadline) override {
        if (!peer_.pending.empty()) {
            ReadResult result{Status::Done, peer_.pending.front()};
            peer_.pending.pop_front();
            return result;
        }
        if (!peer_.open)
            return {Status::Closed, {}};
        std::this_thread::sleep_until(deadline);
        return {Status::Timeout, {}};
    }

private:
    FakePeer& peer_;
};

constexpr LinkTimings Short{40ms, 10ms, 40ms, 150ms};

using test::failureCode;

struct HelloCase {
    const char* name;
    std::optional<std::string> reply;
    std::int32_t code;
};

class Hello : public testing::TestWithParam<HelloCase> {};

TEST_P(Hello, OpensOnlyAPeerThatSpeaksVersionOne) {
    FakePeer peer;
    peer.answer = [&](const std::string&) { return GetParam().reply; };
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Short);
    EXPECT_EQ(failureCode([&] { connection.open(); }), GetParam().code);
    EXPECT_EQ(peer.written, std::vector<std::string>{"1 hello 1\n"});
    EXPECT_EQ(connection.isUp(), GetParam().code == 0);
    EXPECT_EQ(peer.open, GetParam().code == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Link, Hello,
    testing::Values(HelloCase{"versionOne", "1 ok 1\n", 0},
                    HelloCase{"versionTwo", "1 ok 2\n", LinkError::BadVersion},
                    HelloCase{"noVersion", "1 ok\n", LinkError::BadVersion},
                    HelloCase{"refused", "1 err 9 no such version\n", LinkError::BadVersion},
                    HelloCase{"garbage", "hello yourself\n", LinkError::BadVersion},
                    HelloCase{"silence", std::nullopt, LinkError::NotResponding}),
    [](const auto& instance) { return instance.param.name; });

TEST(StreamConnection, CannotOpenNamesPortAndReason) {
    FakePeer peer;
    peer.openFailure = "Connection refused";
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Short);
    try {
        connection.open();
        FAIL() << "opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), LinkError::CannotOpen);
        EXPECT_EQ(failure.description(), "Cannot open tcp:brick:1: Connection refused");
    }
}

TEST(StreamConnection, NumbersRequestsFromOneAndWrapsAfter65535) {
    FakePeer peer;
    // Numbering, not timing: a loaded machine must not time a request out.
    constexpr LinkTimings Patient{2000ms, 2000ms, 2000ms, 150ms};
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Patient);
    connection.open();
    for (int i = 2; i <= 65536; ++i)
        connection.queryValue(3);
    ASSERT_EQ(peer.written.size(), 65536u);
    EXPECT_EQ(peer.written[1], "2 value 3\n");
    EXPECT_EQ(peer.written[65534], "65535 value 3\n");
    EXPECT_EQ(peer.written[65535], "1 value 3\n");
}

TEST(StreamConnection, WaitsBrieflyAfterATimeoutUntilThePeerAnswersAgain) {
    FakePeer peer;
    bool silent = false;
    peer.answer = [&](const std::string& line) -> std::optional<std::string> {
        if (silent)
            return std::nullopt;
        return line.substr(0, line.find(' ')) + " ok 1\n";
    };
    // A long reply wait, so that the grant measured at the write stands
    // clear of the fast-fail one even on a loaded machine.
    constexpr LinkTimings Timings{400ms, 10ms, 40ms, 150ms};
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Timings);
    connection.open();
    silent = true;
    EXPECT_EQ(failureCode([&] { connection.queryValue(3); }), LinkError::NotResponding);
    EXPECT_EQ(failureCode([&] { connection.queryValue(3); }), LinkError::NotResponding);
    silent = false;
    connection.queryValue(3);
    connection.queryValue(3);
    // The stream stayed open throughout: no second opening.
    EXPECT_EQ(peer.opens, 1);
    const std::vector<std::chrono::milliseconds> granted(peer.grantedWaits.begin() + 1,
                                                         peer.grantedWaits.end());
    ASSERT_EQ(granted.size(), 4u);
    EXPECT_GT(granted[0], 300ms);
    EXPECT_LE(granted[1], 10ms);
    EXPECT_LE(granted[2], 10ms);
    EXPECT_GT(granted[3], 300ms);
}

TEST(StreamConnection, StandsDownAndReopensAtMostOncePerInterval) {
    // The interval counts from the last try at opening, so it must outlast
    // the first steps of the test on a loaded machine.
    constexpr LinkTimings Timings{40ms, 10ms, 40ms, 1000ms};
    FakePeer peer;
    StreamConnection connection(std::make_unique<FakeStream>(peer), "serial:/dev/ttyUSB0", Timings);
    connection.open();
    connection.queryValue(6);
    peer.closeAfterNextWrite = true;
    EXPECT_EQ(failureCode([&] { connection.queryValue(3); }), LinkError::LinkLost);
    EXPECT_FALSE(connection.isUp());

    // Unplugged: within the interval nothing is tried, after it one try.
    peer.openFailure = "No such file or directory";
    EXPECT_EQ(failureCode([&] { connection.queryValue(3); }), LinkError::LinkLost);
    EXPECT_EQ(peer.opens, 1);
    std::this_thread::sleep_for(Timings.reopen + 20ms);
    EXPECT_EQ(failureCode([&] { connection.queryValue(3); }), LinkError::LinkLost);
    EXPECT_EQ(failureCode([&] { connection.sendCommand(2, 0, "out 2,1"); }), LinkError::LinkLost);
    EXPECT_EQ(peer.opens, 2);

    // Plugged in again: the next try greets the peer and numbering restarts.
    peer.openFailure.reset();
    peer.written.clear();
    std::this_thread::sleep_for(Timings.reopen + 20ms);
    EXPECT_EQ(connection.sendCommand(2, 0, "out 2,1"), 1);
    EXPECT_EQ(peer.opens, 3);
    EXPECT_EQ(peer.written, (std::vector<std::string>{"1 hello 1\n", "2 cmd 2 0 out 2,1\n"}));
}

TEST(StreamConnection, TakesTheLinkDownWhenAWriteTimesOut) {
    // The interval counts from the opening; it must outlast the steps up to
    // the first look at the link that is down, even on a loaded machine.
    constexpr LinkTimings Timings{40ms, 10ms, 40ms, 1500ms};
    FakePeer peer;
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Timings);
    connection.open();
    peer.stuck = true;
    EXPECT_EQ(failureCode([&] { connection.sendCommand(2, 0, "out 2,1"); }),
              LinkError::NotResponding);
    // A line may have been cut short: nothing more goes on that stream.
    EXPECT_FALSE(peer.open);
    EXPECT_FALSE(connection.isUp());

    peer.stuck = false;
    peer.written.clear();
    try {
        connection.queryValue(3);
        ADD_FAILURE() << "the link stayed up";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), LinkError::LinkLost);
        EXPECT_EQ(failure.description(), "Link lost: the brick stopped reading");
    }
    EXPECT_EQ(peer.written, std::vector<std::string>{});

    // A reopen falls due: the peer is greeted anew.
    std::this_thread::sleep_for(Timings.reopen + 20ms);
    EXPECT_EQ(connection.queryValue(3), 1);
    EXPECT_EQ(peer.opens, 2);
    EXPECT_EQ(peer.written, (std::vector<std::string>{"1 hello 1\n", "2 value 3\n"}));
}

// --- Every form of reply, each piece of it arriving in a read of its own. ---

class Replies : public testing::TestWithParam<test::ReplyCase> {};

TEST_P(Replies, AreReadAsTheProtocolSaysWhateverPiecesTheyComeIn) {
    const test::ReplyCase& reply = GetParam();
    FakePeer peer;
    peer.answer = [&](const std::string& line) -> std::optional<std::string> {
        const std::string seq = line.substr(0, line.find(' '));
        if (seq != "2")
            return seq + " ok 1\n";
        for (const std::string& chunk : reply.chunks)
            peer.pending.push_back(chunk);
        peer.open = reply.streamSurvives;
        return std::nullopt;
    };
    // Pieces, not timing: a loaded machine must not time a request out.
    constexpr LinkTimings Patient{2000ms, 2000ms, 2000ms, 150ms};
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Patient);
    connection.open();
    test::Outcome outcome;
    try {
        outcome.value = connection.sendCommand(2, 0, "poll 9,1");
    } catch (const Failure& failure) {
        outcome = {std::nullopt, failure.code(), failure.description(), failure.helpFile()};
    }
    EXPECT_EQ(outcome.value, reply.expected.value);
    EXPECT_EQ(outcome.code, reply.expected.code);
    EXPECT_EQ(outcome.description, reply.expected.description);
    EXPECT_EQ(outcome.helpFile, reply.expected.helpFile);
    // Every piece was taken, each in a read of its own.
    EXPECT_TRUE(peer.pending.empty());
    EXPECT_EQ(connection.isUp(), reply.streamSurvives);
}

INSTANTIATE_TEST_SUITE_P(Link, Replies, testing::ValuesIn(test::replyCases()),
                         [](const auto& instance) { return instance.param.name; });

// --- Closing: the brick is told to stop while it can still hear it. ---

struct CloseCase {
    const char* name;
    // Leaves the link as the case has it when it closes.
    std::function<void(FakePeer&, StreamConnection&)> arrange;
    // The last line sent, nothing for a link that closes without a word.
    std::optional<std::string> lastLine;
    // Whether the peer had fallen silent: then only the brief wait is granted.
    bool silent = false;
};

class Closing : public testing::TestWithParam<CloseCase> {};

TEST_P(Closing, StopsEveryOutputFirstWithinABound) {
    // A long reply wait, which closing must not take; no reopen interval, so
    // that a close that tried to reopen a link that is down would.
    constexpr LinkTimings Timings{400ms, 10ms, 40ms, 0ms};
    FakePeer peer;
    std::optional<StreamConnection> connection;
    connection.emplace(std::make_unique<FakeStream>(peer), "tcp:brick:1", Timings);
    connection->open();
    connection->sendCommand(2, 0, "out 2,3");
    GetParam().arrange(peer, *connection);
    const std::size_t before = peer.written.size();
    connection.reset();

    EXPECT_FALSE(peer.open);
    EXPECT_EQ(peer.opens, 1) << "closing opened the link again";
    if (!GetParam().lastLine) {
        EXPECT_EQ(peer.written.size(), before);
        return;
    }
    ASSERT_EQ(peer.written.size(), before + 1);
    EXPECT_EQ(peer.written.back(), *GetParam().lastLine);
    // Never the full reply wait; after a timeout only the brief one.
    EXPECT_LE(peer.grantedWaits.back(), GetParam().silent ? Timings.fastFail : Timings.closing);
}

INSTANTIATE_TEST_SUITE_P(
    Link, Closing,
    testing::Values(CloseCase{"answering", [](FakePeer&, StreamConnection&) {},
                              "3 cmd 2 0 out 1,7\n"},
                    CloseCase{"silent",
                              [](FakePeer& peer, StreamConnection& connection) {
                                  peer.answer = [](const std::string&) { return std::nullopt; };
                                  EXPECT_EQ(failureCode([&] { connection.queryValue(3); }),
                                            LinkError::NotResponding);
                              },
                              "4 cmd 2 0 out 1,7\n", true},
                    CloseCase{"down",
                              [](FakePeer& peer, StreamConnection& connection) {
                                  peer.closeAfterNextWrite = true;
                                  EXPECT_EQ(failureCode([&] { connection.queryValue(3); }),
                                            LinkError::LinkLost);
                              },
                              std::nullopt}),
    [](const auto& instance) { return instance.param.name; });

TEST(StreamConnection, RefusesALineOverTheLimitWithoutSendingIt) {
    FakePeer peer;
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Short);
    connection.open();
    // "2 cmd 2 0 " and the text: 201 bytes before the LF, then exactly 200.
    EXPECT_EQ(failureCode([&] { connection.sendCommand(2, 0, std::string(191, 'a')); }),
              LinkError::InvalidCommand);
    EXPECT_EQ(peer.written.size(), 1u);
    EXPECT_EQ(connection.sendCommand(2, 0, std::string(190, 'a')), 1);
    EXPECT_EQ(peer.written.back(), "2 cmd 2 0 " + std::string(190, 'a') + "\n");
}

TEST(StreamConnection, ABurstOfJunkFailsOneRequestOnly) {
    FakePeer peer;
    peer.answer = [](const std::string& line) -> std::optional<std::string> {
        const std::string seq = line.substr(0, line.find(' '));
        if (seq == "2")
            return "junk\nmore junk\n\x01\x02\n2 ok 5\n";
        return seq + " ok 1\n";
    };
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Short);
    connection.open();
    EXPECT_EQ(failureCode([&] { connection.queryValue(6); }), LinkError::BadReply);
    EXPECT_EQ(connection.queryValue(3), 1);
    // Junk that came in between requests, before the next one was sent.
    peer.pending.push_back("boot banner\n");
    EXPECT_EQ(connection.queryValue(3), 1);
}

TEST(StreamConnection, RaisesThePeersErrAsItStands) {
    FakePeer peer;
    peer.answer = [](const std::string& line) -> std::optional<std::string> {
        if (line.starts_with("1 "))
            return "1 ok 1\n";
        return line.substr(0, line.find(' ')) + " err -2147220736 bad output mask\n";
    };
    StreamConnection connection(std::make_unique<FakeStream>(peer), "tcp:brick:1", Short);
    connection.open();
    try {
        connection.sendCommand(2, 0, "out 2,9");
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), static_cast<std::int32_t>(0x80040300u));
        EXPECT_EQ(failure.description(), "bad output mask");
        EXPECT_EQ(failure.helpFile(), "Tarn.hlp");
    }
}

} // namespace
} // namespace stiromat::link
