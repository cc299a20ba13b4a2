// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmata/SoundPattern.h"

#include <array>
#include <numeric>

namespace stiromat::firmata {

namespace {

// Milliseconds sounding, silent, sounding, ...: always an odd count, so
// that every rhythm ends silent. The numbers mean what they mean to the
// brick firmware, as far as rhythm alone can tell them apart.
constexpr std::array<int, 1> Click{30};
constexpr std::array<int, 1> Beep{150};
constexpr std::array<int, 3> DoubleBeep{100, 60, 100};
constexpr std::array<int, 1> LongBuzz{250};
constexpr std::array<int, 5> Rising{100, 40, 70, 40, 40};
constexpr std::array<int, 5> Falling{40, 40, 70, 40, 100};
constexpr std::array<int, 7> Fast{30, 30, 30, 30, 30, 30, 30};

std::span<const int> rhythm(int sound) {
    switch (sound) {
    case 0:
        return Click;
    case 1:
        return DoubleBeep;
    case 2:
        return Falling;
    case 3:
        return Rising;
    case 4:
        return LongBuzz;
    case 5:
        return Fast;
    default:
        return Beep;
    }
}

} // namespace

void SoundPattern::start(int sound, std::chrono::milliseconds now) {
    durations_ = rhythm(sound);
    nextAt_ = now;
    nextStep_ = 0;
}

void SoundPattern::stop() {
    durations_ = {};
}

std::optional<bool> SoundPattern::levelDue(std::chrono::milliseconds now) {
    std::optional<bool> level;
    while (!durations_.empty() && nextAt_ <= now) {
        // Even steps start a beep, odd ones end it.
        level = nextStep_ % 2 == 0;
        if (nextStep_ == durations_.size()) {
            stop();
            break;
        }
        nextAt_ += std::chrono::milliseconds(durations_[nextStep_]);
        ++nextStep_;
    }
    return level;
}

std::optional<std::chrono::milliseconds> SoundPattern::nextDue() const {
    if (durations_.empty())
        return std::nullopt;
    return nextAt_;
}

std::chrono::milliseconds SoundPattern::length(int sound) {
    const std::span<const int> durations = rhythm(sound);
    return std::chrono::milliseconds(std::accumulate(durations.begin(), durations.end(), 0));
}

} // namespace stiromat::firmata
