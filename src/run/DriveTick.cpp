#include "run/DriveTick.h"

#include "app/FormContext.h"
#include "app/NumberText.h"
#include "brick/BrickTest.h"
#include "brick/SendCommand.h"
#include "run/CourseSensors.h"
#include "run/JoystickInterface.h"
#include "run/SecondsOfDay.h"

#include <cstdint>
#include <string>

namespace stiromat {

namespace {

constexpr std::int32_t Centre = 32728;
constexpr double Divisor = 100;

std::int32_t checkedSubtract(std::int32_t a, std::int32_t b) {
    std::int32_t result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        throw Failure(FailureCode::Overflow, "Overflow: joystick reading out of range");
    return result;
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

DriveTick::DriveTick(const FormContext& form, BrickTest& brickTest, CourseSensors& sensors)
    : form_(form), brickTest_(brickTest), sensors_(sensors) {}

void DriveTick::Tick() {
    try {
        steps();
    } catch (const Failure&) {
        // The tick's own failure is not shown: the brick test says what state
        // the link is in, and the next tick starts afresh.
        brickTest_.TestBrick();
    }
}

void DriveTick::steps() {
    Controls& controls = form_.controls;
    WindowState& state = form_.state;

    JoystickReading reading{};
    form_.joystick.read(reading);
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
