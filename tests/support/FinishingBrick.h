// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ReadyBrick.h"
#include "support/ScriptedPeer.h"

#include <chrono>
#include <memory>

namespace stiromat::test {

// A ready brick on TCP whose finish sensor reports the finish at every
// poll: the first tick of a run ends it. For the tests of the real game
// that need runs finished, not driven.
inline std::unique_ptr<ScriptedPeer> finishingBrick() {
    using namespace std::chrono_literals;
    auto peer = std::make_unique<ScriptedPeer>(ScriptedPeer::Medium::Tcp);
    peer->start([](ScriptedPeer& p) {
        if (!p.accept(30s))
            return;
        while (const auto line = p.readLine(60s))
            p.send(line->find("poll 9,2") != std::string::npos ? okReply(*line, "1")
                                                               : readyBrickReply(*line));
    });
    return peer;
}

} // namespace stiromat::test
