// SPDX-License-Identifier: GPL-3.0-or-later
// The game program, drawn offscreen, as a station of a real Mosquitto: a
// run the broker refuses (a wrong event name) is said on the status line
// and, once, on standard error, in the words that name the station, the
// broker user and the event name used, and never with the player's name or
// address.

#include "event/RecordWriter.h"
#include "event/RunStamp.h"
#include "support/ChildProcess.h"
#include "support/EventBroker.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(StationNotice, ARefusedRunIsSaidOnStandardErrorOnceAsTheStatusLineShowsIt) {
    EventBroker broker("fair", {"hal-1"});
    ASSERT_TRUE(broker.valid());
    ASSERT_TRUE(broker.start());
    const TempFolder folder;
    const std::string path = folder.file("fair.stiromat");
    // A run the station took and has not sent: it goes at the start.
    event::RecordWriter(path).append(event::Run{event::newRunId(), "hal-1", "Anna", "Dorpsstraat 1",
                                                "1234 AB Ergens", 40, 0, 960,
                                                "2024-05-04T09:30:12.345Z"});
    ChildProcess game(STIROMAT_PROGRAM,
                      {"-platform", "offscreen", "--event", path, "--station", "hal-1", "--broker",
                       broker.url("hal-1"), "--event-name", "feest"},
                      {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "TARN_PORT=sim",
                       "STIROMAT_COURSE=", "STIROMAT_BROKER_PASSWORD=" + broker.password("hal-1")},
                      ChildProcess::Errors::Captured);
    const std::string refusal = "stiromat: The scoreboard's broker refuses this station's runs (";
    std::string errors;
    for (const auto deadline = Clock::now() + 60s;
         errors.find(refusal) == std::string::npos && Clock::now() < deadline && game.running();)
        errors += game.readErrors(100ms);
    ASSERT_NE(errors.find(refusal), std::string::npos) << errors;
    // The status line is looked at every second: a few more of them say
    // nothing new.
    errors += game.readErrors(4s);
    EXPECT_EQ(countOf(errors, refusal), 1u) << errors;
    EXPECT_NE(errors.find("sent as station hal-1, broker user hal-1, event feest."),
              std::string::npos)
        << errors;
    for (const char* personal : {"Anna", "Dorpsstraat", "1234 AB"})
        EXPECT_EQ(errors.find(personal), std::string::npos) << errors;
    EXPECT_TRUE(game.running());
}

} // namespace
} // namespace stiromat::test
