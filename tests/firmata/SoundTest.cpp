// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/OpenBrick.h"
#include "firmata/SoundPattern.h"

#include "BrickPins.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace stiromat::firmata {
namespace {

using namespace std::chrono_literals;
using Milliseconds = std::chrono::milliseconds;

// Drives the brick's sound commands at times the tests choose and reads the buzzer pin on a fake
// board. A sound starts inside send(); its later steps reach the pin when due() is called with a
// time that has come. changes() walks that clock and lists what the pin did, so nothing waits for
// real time.
class Sound : public OpenBrick {
protected:
    bool buzzing() const { return board_.high(BrickPins::Buzzer); }

    // The times the buzzer changed, asking for due writes every `step`.
    std::vector<std::pair<Milliseconds, bool>> changes(Milliseconds from, Milliseconds to,
                                                       Milliseconds step) {
        std::vector<std::pair<Milliseconds, bool>> seen;
        // A sound that send() has already started sets the baseline, so the list begins with its
        // first silence.
        bool level = buzzing();
        for (Milliseconds now = from; now <= to; now += step) {
            due(now);
            if (buzzing() != level) {
                level = buzzing();
                seen.emplace_back(now, level);
            }
        }
        return seen;
    }
};

TEST_F(Sound, StartsAtOnceAndNeverHoldsTheCaller) {
    const Bytes first = send("sound 3", 1000ms);
    // A Firmata digital message for port 1: 0x10 is bit 4, so pin 12 goes high.
    EXPECT_EQ(first, (Bytes{0x91, 0x10, 0x00}));
    EXPECT_TRUE(buzzing());
    EXPECT_EQ(brick_.nextDue(), 1100ms);
    EXPECT_TRUE(due(1099ms).empty());
}

TEST_F(Sound, PlaysItsRhythmByTheTimesGiven) {
    send("sound 3", 1000ms);
    // Counted from the start, sound 3 is on for 100 ms, off 40, on 70, off 40 and on 40, ending at
    // 290 ms.
    const std::vector<std::pair<Milliseconds, bool>> expected{
        {1100ms, false}, {1140ms, true}, {1210ms, false}, {1250ms, true}, {1290ms, false}};
    EXPECT_EQ(changes(1000ms, 1600ms, 1ms), expected);
    EXPECT_FALSE(brick_.nextDue());
}

TEST_F(Sound, SkipsStepsMissedByALateCaller) {
    send("sound 3", 0ms);
    // A drive tick every 150 ms sees the level of its own time only.
    EXPECT_EQ(due(150ms), (Bytes{0x91, 0x10, 0x00}));
    // The silence from 100 to 140 ms has been missed; 150 ms falls in the second tone, which lasts
    // until 210.
    EXPECT_TRUE(buzzing());
    EXPECT_EQ(due(10000ms), (Bytes{0x91, 0x00, 0x00}));
    EXPECT_FALSE(buzzing());
    EXPECT_TRUE(due(10150ms).empty());
}

TEST_F(Sound, ANewSoundReplacesTheOneUnderWay) {
    send("sound 3", 0ms);
    send("sound 0", 50ms);
    EXPECT_TRUE(buzzing());
    // Sound 0 lasts 30 ms from 50 ms. The old sound's steps at 100, 140 and 210 ms must leave no
    // trace.
    const std::vector<std::pair<Milliseconds, bool>> clickOnly{{80ms, false}};
    EXPECT_EQ(changes(51ms, 500ms, 1ms), clickOnly);
}

TEST_F(Sound, EverySoundEndsSilentWithinItsLength) {
    for (const int sound : {0, 1, 2, 3, 4, 5, 25, 2147483647}) {
        // Nothing stays due after a finished sound, so each round starts at 1000 ms.
        const Milliseconds start = brick_.nextDue().value_or(0ms) + 1000ms;
        send("sound " + std::to_string(sound), start);
        EXPECT_TRUE(buzzing()) << sound;
        const Milliseconds length = SoundPattern::length(sound);
        EXPECT_GT(length, 0ms) << sound;
        EXPECT_LE(length, 500ms) << sound;
        due(start + length);
        EXPECT_FALSE(buzzing()) << sound;
        EXPECT_FALSE(brick_.nextDue()) << sound;
    }
}

TEST_F(Sound, LeavesTheMotorsAsTheyAre) {
    send("out 2,3");
    send("dir 0,2");
    send("sound 5", 0ms);
    // A digital message sets a whole port of eight pins, so the buzzer's writes must keep any
    // motor bits beside it.
    changes(0ms, 1000ms, 7ms);
    EXPECT_TRUE(board_.high(BrickPins::RightForward));
    EXPECT_TRUE(board_.high(BrickPins::LeftBackward));
    EXPECT_FALSE(board_.high(BrickPins::LeftForward));
    EXPECT_FALSE(board_.everBothHigh());
}

} // namespace
} // namespace stiromat::firmata
