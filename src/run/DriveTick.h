#pragma once

#include "app/FormContext.h"

#include <cstdint>

namespace stiromat {

class BrickTest;
class CourseSensors;

// What a stick position means to the model: which motor set turns and in
// which direction.
struct Steering {
    std::int16_t motorSet;
    std::int16_t direction;
};

// One drive tick: reads the stick, shows the raw and scaled position,
// steers the motors, shows the seconds and ends with the sensor check. A
// failure ends the tick and runs the brick test; the run goes on.
class DriveTick {
public:
    DriveTick(const FormContext& form, BrickTest& brickTest, CourseSensors& sensors);

    void Tick();

    static Steering steer(double dx, float dy);

private:
    void steps();

    FormContext form_;
    BrickTest& brickTest_;
    CourseSensors& sensors_;
};

} // namespace stiromat
