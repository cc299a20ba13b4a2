// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundPlayer.h"

#include "BrickPins.h"

#include <Arduino.h>
#include <avr/pgmspace.h>

namespace {

// Holds sounds as rows in flash and plays one at a time from a copy in RAM. start picks the row
// and sounds its first tone; after that each update call moves on by at most one tone or gap, so
// the caller must keep calling it. Times are the caller's clock values, compared with since_.
const SoundPlayer::Pattern Patterns[] PROGMEM = {
    {1600, 1600, 1, 10, 1, 0},   // 0: click
    {1000, 1000, 1, 100, 2, 60}, // 1: two beeps
    {1400, 400, 8, 40, 1, 0},    // 2: sweep down
    {400, 1400, 8, 40, 1, 0},    // 3: sweep up
    {200, 200, 1, 250, 1, 0},    // 4: low buzz
    {400, 1600, 8, 15, 1, 0},    // 5: fast sweep up
};
const SoundPlayer::Pattern Beep PROGMEM = {1000, 1000, 1, 150, 1, 0};
constexpr int32_t PatternCount = sizeof(Patterns) / sizeof(Patterns[0]);

} // namespace

void SoundPlayer::start(int32_t number, uint32_t now) {
    const Pattern* chosen = number >= 0 && number < PatternCount ? &Patterns[number] : &Beep;
    // The rows are in flash, which a plain read through the pointer would miss.
    memcpy_P(&pattern_, chosen, sizeof pattern_);
    playing_ = true;
    step_ = 0;
    round_ = 0;
    playStep(now);
}

void SoundPlayer::update(uint32_t now) {
    if (!playing_)
        return;
    const uint8_t length = inGap_ ? pattern_.gapMs : pattern_.stepMs;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32.
    if (now - since_ < length)
        return;
    if (inGap_) {
        ++round_;
        step_ = 0;
        playStep(now);
    } else if (++step_ < pattern_.steps) {
        playStep(now);
    } else if (round_ + 1 < pattern_.repeats) {
        // With two repeats, round 0 leads to a gap and round 1 ends the sound, so no gap trails.
        pause(now);
    } else {
        noTone(BrickPins::Buzzer);
        playing_ = false;
    }
}

void SoundPlayer::playStep(uint32_t now) {
    const int32_t span = static_cast<int32_t>(pattern_.to) - pattern_.from;
    // A single tone would otherwise divide by zero.
    const int32_t last = pattern_.steps > 1 ? pattern_.steps - 1 : 1;
    // Sweep down, step 3: 1400 + (-1000 * 3 / 7) = 972 hertz; step 7 lands on 400 exactly.
    const auto hertz = static_cast<unsigned int>(pattern_.from + span * step_ / last);
    tone(BrickPins::Buzzer, hertz);
    inGap_ = false;
    since_ = now;
}

void SoundPlayer::pause(uint32_t now) {
    noTone(BrickPins::Buzzer);
    inGap_ = true;
    since_ = now;
}
