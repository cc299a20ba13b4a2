// SPDX-License-Identifier: GPL-3.0-or-later
// The stream backends' care for a model that moves, against scripted
// peers: a request whose write timed out never reaches a peer that stops
// reading and starts again, and closing the link tells the brick to stop
// every output first, without waiting long on a peer that does not answer.

#include "HeldOutput.h"
#include "PeerSteps.h"
#include "support/ScriptedPeer.h"

#include "link/BrickLibraryFactory.h"
#include "link/LinkFailure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace stiromat::link {
namespace {

using namespace std::chrono_literals;
using test::attempt;
using test::command;
using test::deviceOf;
using test::greet;
using test::mediumName;
using test::Outcome;
using test::ScriptedPeer;
using Clock = std::chrono::steady_clock;

TEST(LinkStuckPeer, NeverGetsARequestWhoseWriteTimedOut) {
    ScriptedPeer peer(ScriptedPeer::Medium::Pty);
    test::HeldOutput output(deviceOf(peer.portName()));
    std::promise<void> released;
    peer.start([reading = released.get_future().share()](ScriptedPeer& p) {
        greet(p);
        p.expect("2 value 6");
        p.send("2 ok 6\n");
        reading.wait_for(20s);
        // What comes once it reads again is a fresh opening.
        p.expect("1 hello 1");
        p.send("1 ok 1\n");
        p.expect("2 value 3");
        p.send("2 ok 1\n");
    });
    auto library = makeBrickLibraryWith({1000ms, 1000ms, 2000ms, 300ms});
    library->OpenLink(peer.portName());
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).value, 6);
    output.hold();
    EXPECT_EQ(attempt([&] { return library->QueryValue(6); }).code, LinkError::NotResponding);
    output.release();
    released.set_value();

    // Down at first, then up again once a reopen falls due.
    Outcome status = attempt([&] { return library->QueryValue(3); });
    for (const auto giveUp = Clock::now() + 10s; !status.value && Clock::now() < giveUp;
         status = attempt([&] { return library->QueryValue(3); })) {
        EXPECT_EQ(status.code, LinkError::LinkLost) << status.description;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(status.value, 1);
    peer.waitDone();
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

// --- Closing. ---

class ClosingOver
    : public testing::TestWithParam<std::tuple<ScriptedPeer::Medium, bool /* answers */>> {};

// The brick is told to stop before its stream closes, as a peer without a
// watchdog needs; one that does not answer holds the close up only briefly.
TEST_P(ClosingOver, StopsEveryOutputFirst) {
    const auto [medium, answers] = GetParam();
    ScriptedPeer peer(medium);
    std::atomic<bool> nothingAfterTheStop = false;
    peer.start([&, answers = answers](ScriptedPeer& p) {
        greet(p);
        p.expect("2 cmd 2 0 out 2,3");
        p.send("2 ok\n");
        p.expect("3 cmd 2 0 out 1,7");
        if (answers)
            p.send("3 ok\n");
        nothingAfterTheStop = !p.readLine(1s);
    });
    // A long reply wait, which closing must not take.
    auto library = makeBrickLibraryWith({5000ms, 5000ms, 2000ms, 300ms});
    library->OpenLink(peer.portName());
    EXPECT_EQ(command(*library, "out 2,3"), 0);
    const auto before = Clock::now();
    library->CloseLink();
    EXPECT_LT(Clock::now() - before, 2500ms);
    peer.waitDone();
    EXPECT_TRUE(nothingAfterTheStop);
    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Link, ClosingOver,
                         testing::Combine(testing::Values(ScriptedPeer::Medium::Tcp,
                                                          ScriptedPeer::Medium::Pty),
                                          testing::Bool()),
                         [](const auto& instance) {
                             return mediumName(std::get<0>(instance.param)) +
                                    (std::get<1>(instance.param) ? "_answering" : "_mute");
                         });

} // namespace
} // namespace stiromat::link
