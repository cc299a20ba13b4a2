// SPDX-License-Identifier: GPL-3.0-or-later
// The stream backends against a scripted peer, over loopback TCP and over a
// pseudo-terminal: the bytes of each request, and every form of reply, good
// or broken, as it comes over each medium.

#include "PeerSteps.h"
#include "ReplyCases.h"
#include "support/ScriptedPeer.h"

#include "link/BrickLibraryFactory.h"
#include "link/LinkFailure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace stiromat::test {
namespace {

namespace LinkError = link::LinkError;
using link::makeBrickLibraryWith;

// --- Each request kind travels as its exact line. ---

struct RequestCase {
    const char* name;
    std::function<std::int32_t(tarn&)> operation;
    const char* line;
};

const std::vector<RequestCase> requestCases = {
    {"value", [](tarn& l) { return l.QueryValue(6); }, "2 value 6"},
    {"negativeValue", [](tarn& l) { return l.QueryValue(-1); }, "2 value -1"},
    {"kind",
     [](tarn& l) {
         l.SelectBrickKind(5);
         return 0;
     },
     "2 kind 5"},
    {"cmd", [](tarn& l) { return command(l, "sent 0,1"); }, "2 cmd 2 0 sent 0,1"},
    {"cmdSound", [](tarn& l) { return command(l, "sound 3", 0, 0); }, "2 cmd 0 0 sound 3"},
    {"cmdTextVerbatim", [](tarn& l) { return command(l, "poll  9,2 "); }, "2 cmd 2 0 poll  9,2 "},
};

class RequestBytes : public testing::TestWithParam<std::tuple<ScriptedPeer::Medium, RequestCase>> {
};

TEST_P(RequestBytes, TravelsAsItsExactLine) {
    const auto& [medium, request] = GetParam();
    ScriptedPeer peer(medium);
    peer.start([&](ScriptedPeer& p) {
        greet(p);
        p.expect(request.line);
        p.send("2 ok\n");
    });
    auto library = makeBrickLibraryWith(Patient);
    library->OpenLink(peer.portName());
    const Outcome outcome = attempt([&] { return request.operation(*library); });
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
    EXPECT_EQ(outcome.description, "");
}

INSTANTIATE_TEST_SUITE_P(Link, RequestBytes,
                         testing::Combine(testing::Values(ScriptedPeer::Medium::Tcp,
                                                          ScriptedPeer::Medium::Pty),
                                          testing::ValuesIn(requestCases)),
                         [](const auto& instance) {
                             return mediumName(std::get<0>(instance.param)) + "_" +
                                    std::get<1>(instance.param).name;
                         });

// --- Every form of reply, good or broken, as it comes over each medium. ---
// (How pieces of a reply are put together is the stream connection's, and
// its own tests hand it each piece in a read of its own.)

std::string joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (const std::string& chunk : chunks)
        all += chunk;
    return all;
}

class Replies : public testing::TestWithParam<std::tuple<ScriptedPeer::Medium, ReplyCase>> {};

TEST_P(Replies, AreReadAsTheProtocolSays) {
    const auto& [medium, reply] = GetParam();
    ScriptedPeer peer(medium);
    peer.start([&](ScriptedPeer& p) {
        greet(p);
        p.expect("2 cmd 2 0 poll 9,1");
        p.send(joined(reply.chunks));
        if (!reply.streamSurvives) {
            p.hangUp();
            return;
        }
        p.expect("3 value 3");
        p.send("3 ok 1\n");
    });
    auto library = makeBrickLibraryWith(Patient);
    library->OpenLink(peer.portName());
    const Outcome outcome = attempt([&] { return command(*library, "poll 9,1"); });
    EXPECT_EQ(outcome.value, reply.expected.value);
    EXPECT_EQ(outcome.code, reply.expected.code);
    EXPECT_EQ(outcome.description, reply.expected.description);
    EXPECT_EQ(outcome.helpFile, reply.expected.helpFile);

    const Outcome after = attempt([&] { return library->QueryValue(3); });
    if (reply.streamSurvives)
        EXPECT_EQ(after.value, 1);
    else
        EXPECT_EQ(after.code, LinkError::LinkLost);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Link, Replies,
                         testing::Combine(testing::Values(ScriptedPeer::Medium::Tcp,
                                                          ScriptedPeer::Medium::Pty),
                                          testing::ValuesIn(replyCases())),
                         [](const auto& instance) {
                             return mediumName(std::get<0>(instance.param)) + "_" +
                                    std::get<1>(instance.param).name;
                         });

} // namespace
} // namespace stiromat::test
