// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdint.h>

// Plays the brick's system sounds on the buzzer without holding up the
// caller: a sound is a short pattern of tones that update() steps through
// as time passes. A new sound replaces one still playing. Sound 0 is a
// click, 1 two beeps, 2 a sweep down, 3 a sweep up, 4 a low buzz, 5 a fast
// sweep up; every other number plays a plain beep. When to play which
// sound is the brick's.
class SoundPlayer {
public:
    // A pattern: `steps` tones evenly from `from` to `to` hertz, each
    // `stepMs` long, played `repeats` times with `gapMs` of silence between.
    struct Pattern {
        uint16_t from;
        uint16_t to;
        uint8_t steps;
        uint8_t stepMs;
        uint8_t repeats;
        uint8_t gapMs;
    };

    void start(int32_t number, uint32_t now);
    void update(uint32_t now);

private:
    void playStep(uint32_t now);
    void pause(uint32_t now);

    Pattern pattern_{};
    bool playing_ = false;
    bool inGap_ = false;
    uint8_t step_ = 0;
    uint8_t round_ = 0;
    uint32_t since_ = 0;
};
