// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/DriveTick.h"

#include "base/JoystickInterface.h"
#include "brick/BrickCheck.h"
#include "brick/SendCommand.h"
#include "controls/FormContext.h"
#include "controls/NumberText.h"
#include "run/CourseSensors.h"
#include "run/SecondsOfDay.h"

#include <cstdint>
#include <limits>
#include <string>

namespace stiromat {

namespace {

constexpr auto Centre = static_cast<std::int32_t>(JoystickReading::Centre);
constexpr double Divisor = 100;

std::int32_t checkedSubtract(std::int32_t a, std::int32_t b) {
    const std::int64_t result = std::int64_t{a} - b;
    if (result < std::numeric_limits<std::int32_t>::min() ||
        result > std::numeric_limits<std::int32_t>::max())
        throw Failure(FailureCode::Overflow, "Overflow: joystick reading out of range");
    return static_cast<std::int32_t>(result);
}

// What a stick position means to the model: which motor set turns and in
// which direction.
struct Steering {
    std::int16_t motorSet;
    std::int16_t direction;
};

Steering steer(double dx, float dy) {
    std::int16_t motorSet = dx > 50 ? 2 : dx < -50 ? 1 : 3;
    if (dy < -50)
        return {motorSet, 0};
    if (dy > 50)
        return {motorSet, 2};
    return {4, 0};
}

} // namespace

DriveTick::DriveTick(const FormContext& form, BrickCheck& brickCheck, CourseSensors& sensors)
    : form_(form), brickCheck_(brickCheck), sensors_(sensors) {}

void DriveTick::Tick() {
    try {
        steps();
    } catch (const Failure&) {
        // The tick's own failure is not shown: the brick test says what state
        // the link is in, and the next tick starts afresh.
        brickCheck_.TestBrick();
    }
}

void DriveTick::steps() {
    Controls& controls = form_.controls;
    WindowState& state = form_.state;

    // A tick without any stick steers as a stick at rest: the model stands
    // with its lamp on. A failed read is no deflection, and a stick pulled
    // out mid-run must not leave a wheel turning.
    const JoystickReading reading = form_.joystick.read().value_or(
        JoystickReading{JoystickReading::Centre, JoystickReading::Centre});
    const auto x = static_cast<std::int32_t>(reading.x);
    const auto y = static_cast<std::int32_t>(reading.y);
    controls.setText(Control::TxtX, std::to_string(x));
    controls.setText(Control::TxtY, std::to_string(y));

    const double dx = checkedSubtract(x, Centre) / Divisor;
    const auto dy = static_cast<float>(checkedSubtract(Centre, y) / Divisor);
    controls.setText(Control::TxtDX, shortestText(dx));
    controls.setText(Control::TxtDY, shortestText(dy));

    const Steering steering = steer(dx, dy);
    const std::string motorSet = std::to_string(steering.motorSet);
    controls.setText(Control::Text1, motorSet);
    controls.setText(Control::Text2, std::to_string(steering.direction));

    sendCommand(form_.link(), "dir " + std::to_string(steering.direction) + "," + motorSet);
    if (steering.motorSet != state.PreviousMotorSet) {
        sendCommand(form_.link(), "out 1," + std::to_string(state.PreviousMotorSet));
        state.PreviousMotorSet = steering.motorSet;
    }
    sendCommand(form_.link(), "out 2," + motorSet);

    const std::int32_t seconds = secondsSince(state.RunStartSeconds, SecondsOfDay(form_.clock));
    controls.setText(Control::LblTijd, std::to_string(seconds));
    sendCommand(form_.link(), "setv 31,2,1");

    sensors_.CheckCourseSensors();
}

} // namespace stiromat
