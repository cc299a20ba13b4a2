#pragma once

#include "app/FormContext.h"

namespace stiromat {

class BrickTest;
class CourseSensors;

// One drive tick: reads the stick, shows the raw and scaled position,
// steers the motors, shows the seconds and ends with the sensor check. A
// failure ends the tick and runs the brick test; the run goes on.
class DriveTick {
public:
    DriveTick(const FormContext& form, BrickTest& brickTest, CourseSensors& sensors);

    void Tick();

private:
    void steps();

    FormContext form_;
    BrickTest& brickTest_;
    CourseSensors& sensors_;
};

} // namespace stiromat
