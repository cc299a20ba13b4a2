// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>

namespace stiromat::firmata {

// When the buzzer sounds while a system sound plays. A pin written over
// Firmata can only sound or be silent, so each sound is a short rhythm of
// beeps; a sound without a rhythm of its own is one beep. It only keeps
// time, by the times it is given: writing the pin is the caller's.
class SoundPattern {
public:
    // Starts sound `sound` at `now`, replacing one under way.
    void start(int sound, std::chrono::milliseconds now);
    void stop();
    // The level the buzzer must have by `now`, if a step fell due since the
    // last call; steps missed in between are skipped.
    std::optional<bool> levelDue(std::chrono::milliseconds now);
    // When the next step falls due, while a sound plays.
    std::optional<std::chrono::milliseconds> nextDue() const;

    // From the first beep of sound `sound` to the end of its last.
    static std::chrono::milliseconds length(int sound);

private:
    std::span<const int> durations_;
    std::chrono::milliseconds nextAt_{0};
    std::size_t nextStep_ = 0;
};

} // namespace stiromat::firmata
