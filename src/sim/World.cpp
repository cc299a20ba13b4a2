// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/World.h"

#include <algorithm>
#include <cmath>

namespace stiromat::sim {

namespace {

constexpr double StepSeconds = std::chrono::duration<double>(World::Step).count();

int wheel(const Output& output) {
    if (!output.on)
        return 0;
    return output.forward ? 1 : -1;
}

} // namespace

// A seed of 0 gives the same noise as a seed of 1.
World::World(Course course, std::uint32_t noiseSeed)
    : course_(std::move(course)), noise_(noiseSeed == 0 ? 1 : noiseSeed) {
    placeAtStart();
}

void World::advanceTo(std::chrono::milliseconds now) {
    // The first call only takes over the caller's clock, whose zero may lie far back, so no steps
    // are made up for the time before it.
    if (!time_) {
        time_ = now;
        return;
    }
    if (now <= *time_)
        return;
    if (!moving()) {
        // A standing model needs no steps, however long it stood.
        time_ = now;
    } else {
        // A remainder shorter than Step is left for the next call, so while the model drives, the
        // distance does not depend on how often time is advanced.
        while (*time_ + Step <= now) {
            step();
            *time_ += Step;
        }
    }
    carryBackWhenFinished();
}

void World::setOutputs(const Outputs& outputs) {
    outputs_ = outputs;
    ++changes_;
    // Checked here too, so that the wait in the gate counts from the stop itself and not from the
    // next advanceTo().
    carryBackWhenFinished();
}

int World::sensorPercent(int input) const {
    if (input == 1) {
        const Point spot = sensorSpot();
        std::uniform_int_distribution<int> noise(-NoiseAmplitude, NoiseAmplitude);
        return std::clamp(course_.brightness(spot.x, spot.y) + noise(noise_), 0, 100);
    }
    if (input == 2)
        return atFinish() ? 100 : 0;
    return 0;
}

void World::playSound(int sound) {
    if (soundHook_)
        soundHook_(sound);
}

void World::step() {
    const int right = wheel(outputs_[0]);
    const int left = wheel(outputs_[1]);
    if (right == 0 && left == 0)
        return;
    double forward = 0;
    double turn = 0;
    if (right != 0 && left != 0) {
        // Both wheels forward give Speed and no turn; right forward and left backward give no
        // travel and a turn of TurnRate, the same as the right wheel alone.
        forward = Speed * (right + left) / 2;
        turn = TurnRate * (right - left) / 2;
    } else {
        // One wheel alone turns the model on the spot, the way the course
        // is meant to be steered.
        turn = TurnRate * (right - left);
    }
    pose_.heading = std::remainder(pose_.heading + turn * StepSeconds, 2 * std::numbers::pi);
    const double x = pose_.x + forward * StepSeconds * std::cos(pose_.heading);
    // y grows downwards but the heading counter-clockwise, hence the minus.
    const double y = pose_.y - forward * StepSeconds * std::sin(pose_.heading);
    // Each axis is clamped by itself, so a model driving into a wall at an angle slides along it.
    pose_.x = std::clamp(x, BodyRadius, course_.width() - BodyRadius);
    pose_.y = std::clamp(y, BodyRadius, course_.height() - BodyRadius);
    ++changes_;
}

void World::placeAtStart() {
    pose_ = course_.start();
    pose_.x = std::clamp(pose_.x, BodyRadius, course_.width() - BodyRadius);
    pose_.y = std::clamp(pose_.y, BodyRadius, course_.height() - BodyRadius);
    standingInGateSince_.reset();
    ++changes_;
}

bool World::atFinish() const {
    const Point point = front();
    return course_.finish().contains(point.x, point.y);
}

Point World::ahead(double distance) const {
    return {pose_.x + distance * std::cos(pose_.heading),
            pose_.y - distance * std::sin(pose_.heading)};
}

void World::carryBackWhenFinished() {
    // Driving on or leaving the gate starts the wait anew. Before the first advanceTo() there is
    // no time to count from.
    if (!time_ || moving() || !atFinish()) {
        standingInGateSince_.reset();
        return;
    }
    if (!standingInGateSince_)
        standingInGateSince_ = *time_;
    else if (*time_ - *standingInGateSince_ >= CarryBackAfter)
        placeAtStart();
}

} // namespace stiromat::sim
