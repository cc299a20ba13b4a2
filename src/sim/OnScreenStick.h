// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"

#include <array>
#include <cstdint>
#include <optional>

namespace stiromat::sim {

// A joystick drawn on the screen: dragged with the mouse or pushed to its
// stops with the arrow keys, and back at the centre when let go. Turning
// mouse and key events into calls here is the view's.
class OnScreenStick : public JoystickInterface {
public:
    static constexpr std::uint32_t Stop = 65535;

    enum class Key { Left, Right, Up, Down };

    // It is always there, so it always answers.
    std::optional<JoystickReading> read() override { return position(); }
    JoystickReading position() const;

    // A drag to a point given as a share of the travel from the centre,
    // -1..1 on each axis, x to the right and y towards the player; beyond
    // the travel it stays at the stop.
    void dragTo(double x, double y);
    void release();
    void setKey(Key key, bool down);
    // Lets go of everything, as when the stick's window goes away.
    void releaseAll();

private:
    struct Drag {
        double x;
        double y;
    };
    std::optional<Drag> drag_;
    std::array<bool, 4> keys_{};
};

} // namespace stiromat::sim
