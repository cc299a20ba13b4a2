// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/OnScreenStick.h"

#include <algorithm>
#include <cmath>

namespace stiromat::sim {

namespace {

// Each side of the centre is scaled by its own length, so -1 gives 0 and 1 gives Stop even if
// Centre is not halfway. NaN and infinity give the centre.
std::uint32_t axis(double share) {
    const double clamped = std::isfinite(share) ? std::clamp(share, -1.0, 1.0) : 0.0;
    const double travel =
        clamped < 0 ? JoystickReading::Centre : OnScreenStick::Stop - JoystickReading::Centre;
    return static_cast<std::uint32_t>(std::lround(JoystickReading::Centre + clamped * travel));
}

// Opposite keys held together cancel out to the centre.
double keyShare(bool towardsLow, bool towardsHigh) {
    return (towardsHigh ? 1.0 : 0.0) - (towardsLow ? 1.0 : 0.0);
}

} // namespace

JoystickReading OnScreenStick::position() const {
    // A drag overrides the keys, but setKey() still records them, so a key held throughout takes
    // effect again after release().
    if (drag_)
        return {axis(drag_->x), axis(drag_->y)};
    const auto held = [this](Key key) { return keys_[static_cast<std::size_t>(key)]; };
    return {axis(keyShare(held(Key::Left), held(Key::Right))),
            axis(keyShare(held(Key::Up), held(Key::Down)))};
}

void OnScreenStick::dragTo(double x, double y) {
    drag_ = Drag{x, y};
}

void OnScreenStick::release() {
    drag_.reset();
}

void OnScreenStick::setKey(Key key, bool down) {
    keys_[static_cast<std::size_t>(key)] = down;
}

void OnScreenStick::releaseAll() {
    drag_.reset();
    keys_.fill(false);
}

} // namespace stiromat::sim
