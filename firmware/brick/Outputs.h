// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdint.h>

// The brick's three outputs on their pins: A and B each one channel of the
// H-bridge (the right and the left wheel), C the lamp. It keeps each
// output's state and direction and drives the pins so that the two
// direction pins of a channel are never high together. Which command asks
// for what, and when the watchdog stops everything, is the brick's.
class Outputs {
public:
    static constexpr uint8_t Count = 3;
    static constexpr uint8_t AllMask = 7;

    // Float leaves a motor free (enable low), Brake shorts it (enable high,
    // both direction pins low), On drives it in its direction.
    enum class State : uint8_t { Float, Brake, On };

    // Drives every pin low: the wheels float and the lamp is off.
    void begin();

    void set(State state, uint8_t mask);
    // A wheel that is on turns the new way at once.
    void setDirection(bool forward, uint8_t mask);
    bool anyOn() const;

private:
    void apply(uint8_t output);

    State states_[Count] = {State::Float, State::Float, State::Float};
    bool forward_[Count] = {true, true, true};
};
