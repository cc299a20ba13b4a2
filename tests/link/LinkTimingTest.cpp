// SPDX-License-Identifier: GPL-3.0-or-later
// The stream backends against a scripted peer, over loopback TCP and over a
// pseudo-terminal, in time: a reply that comes too late, a peer that falls
// silent, and a dropped stream whose peer comes back.

#include "PeerSteps.h"
#include "support/ScriptedPeer.h"

#include "link/BrickLibraryFactory.h"
#include "link/LinkFailure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
namespace LinkError = link::LinkError;
using link::makeBrickLibrary;
using link::makeBrickLibraryWith;
using Clock = std::chrono::steady_clock;

class LinkOver : public testing::TestWithParam<ScriptedPeer::Medium> {};

TEST_P(LinkOver, DropsALateReplyAfterATimeout) {
    ScriptedPeer peer(GetParam());
    peer.start([](ScriptedPeer& p) {
        greet(p);
        p.expect("2 value 6");
        // The next request shows that the first one has timed out.
        p.expect("3 value 3");
        p.send("2 ok 6\n3 ok 1\n");
    });
    auto library = makeBrickLibraryWith({1000ms, 2000ms, 2000ms, 1000ms});
    library->OpenLink(peer.portName());
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).code, LinkError::NotResponding);
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

TEST_P(LinkOver, ASilentPeerCostsATickWellUnderASecond) {
    ScriptedPeer peer(GetParam());
    peer.start([medium = GetParam()](ScriptedPeer& p) {
        p.accept();
        for (int requests = 0; requests < 6;) {
            const auto line = p.readLine();
            if (!line) {
                // A client whose opening gave up comes back on a new
                // connection.
                if (medium != ScriptedPeer::Medium::Tcp || !p.accept())
                    return;
                continue;
            }
            if (*line == "1 hello 1")
                p.send("1 ok 1\n");
            else
                ++requests;
        }
    });
    // The game's bounds. The opening is not what this test looks at: a
    // loaded machine may keep a greeting past its quarter second, so it is
    // tried again, and the peer greets each try.
    auto library = makeBrickLibrary();
    bool opened = false;
    for (int tries = 0; tries < 5 && !opened; ++tries)
        opened = attempt([&] {
                     library->OpenLink(peer.portName());
                     return 0;
                 }).code == 0;
    ASSERT_TRUE(opened);
    const std::vector<std::string> tick = {"dir 2,3",     "out 1,4",  "out 2,3",
                                           "setv 31,2,1", "poll 9,2", "poll 9,1"};
    const auto start = Clock::now();
    for (std::size_t i = 0; i < tick.size(); ++i) {
        const auto before = Clock::now();
        EXPECT_EQ(attempt([&] { return command(*library, tick[i]); }).code,
                  LinkError::NotResponding);
        const auto waited = Clock::now() - before;
        EXPECT_GE(waited, i == 0 ? 240ms : 45ms) << tick[i];
        EXPECT_LT(waited, i == 0 ? 600ms : 250ms) << tick[i];
    }
    EXPECT_LT(Clock::now() - start, 1000ms);
    peer.waitDone();
}

TEST_P(LinkOver, ReopensWhenThePeerComesBack) {
    ScriptedPeer peer(GetParam());
    peer.start([](ScriptedPeer& p) {
        greet(p);
        p.expect("2 value 6");
        p.send("2 ok 6\n");
        // Gone while a request waits for its answer.
        p.expect("3 value 3");
        p.hangUp();
        p.accept();
        p.expect("1 hello 1");
        p.send("1 ok 1\n");
        p.expect("2 value 3");
        p.send("2 ok 1\n");
    });
    // The reopen interval counts from opening; it outlasts the steps before
    // the drop even on a loaded machine.
    auto library = makeBrickLibraryWith({2000ms, 2000ms, 2000ms, 1500ms});
    library->OpenLink(peer.portName());
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).value, 6);
    const auto lost = attempt([&] { return library->QueryValue(3); });
    EXPECT_EQ(lost.code, LinkError::LinkLost);
    EXPECT_EQ(lost.helpFile, "Tarn.hlp");

    // Within the reopen interval the link fails at once, without traffic.
    const auto before = Clock::now();
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).code, LinkError::LinkLost);
    EXPECT_LT(Clock::now() - before, 100ms);

    std::this_thread::sleep_for(1600ms);
    EXPECT_EQ(attempt([&] { return library->QueryValue(3); }).value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Link, LinkOver,
                         testing::Values(ScriptedPeer::Medium::Tcp, ScriptedPeer::Medium::Pty),
                         [](const auto& instance) { return mediumName(instance.param); });

} // namespace
} // namespace stiromat::test
