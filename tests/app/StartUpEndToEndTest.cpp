// SPDX-License-Identifier: GPL-3.0-or-later
// The game itself, on a virtual X display, opening its link to a scripted
// peer over TCP: the peer checks every request of the start-up sequence in
// order, and that nothing else comes.

#include "support/ChildProcess.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;

// A display number nobody else is likely to hold, free of a lock file.
int freeDisplay() {
    for (int display = 90 + static_cast<int>(::getpid() % 200);; ++display)
        if (!std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)))
            return display;
}

TEST(StartUp, SendsExactlyTheStartUpRequestsInOrder) {
    const std::vector<std::pair<std::string, std::string>> exchanges = {
        {"1 hello 1", "1 ok 1"},
        {"2 value 6", "2 ok 6"},
        {"3 value 3", "3 ok 1"},
        {"4 value 6", "4 ok 6"},
        {"5 kind 6", "5 ok"},
        {"6 value 3", "6 ok 1"},
        {"7 cmd 0 0 sound 3", "7 ok"},
        {"8 cmd 2 0 sent 0,1", "8 ok"},
        {"9 cmd 2 0 sent 1,3", "9 ok"},
        {"10 cmd 2 0 sent 2,1", "10 ok"},
        {"11 cmd 2 0 senm 0,1,0", "11 ok"},
        {"12 cmd 2 0 senm 1,4,0", "12 ok"},
        {"13 cmd 2 0 senm 2,1,0", "13 ok"},
    };

    const int display = freeDisplay();
    const std::string displayName = ":" + std::to_string(display);
    ChildProcess xvfb("/usr/bin/Xvfb",
                      {displayName, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    for (int i = 0;
         i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display)); ++i)
        std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(xvfb.running()) << "Xvfb did not start";

    ScriptedPeer peer(ScriptedPeer::Medium::Tcp);
    peer.start([&](ScriptedPeer& p) {
        if (!p.accept(20s))
            return;
        for (const auto& [request, reply] : exchanges) {
            p.expect(request);
            p.send(reply + "\n");
        }
        // The window stays idle after start-up: no run, no ticks.
        p.expectSilence(1500ms);
    });
    ChildProcess game(
        STIROMAT_PROGRAM, {},
        {"TARN_PORT=" + peer.portName(), "DISPLAY=" + displayName, "QT_QPA_PLATFORM=xcb"});
    peer.waitDone();
    EXPECT_TRUE(game.running()) << "the game ended by itself";
    game.terminate();

    EXPECT_EQ(peer.problems(), std::vector<std::string>{});
    std::vector<std::string> expected;
    for (const auto& exchange : exchanges)
        expected.push_back(exchange.first);
    EXPECT_EQ(peer.received(), expected);
}

} // namespace
} // namespace stiromat::test
