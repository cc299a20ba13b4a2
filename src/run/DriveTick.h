// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/FormContext.h"

namespace stiromat {

class BrickCheck;
class CourseSensors;

// One drive tick: reads the stick, shows the raw and scaled position,
// steers the motors, shows the seconds and ends with the sensor check. When
// no stick answers it steers and shows a centred one. A failure ends the
// tick and runs the brick test; the run goes on.
class DriveTick {
public:
    DriveTick(const FormContext& form, BrickCheck& brickCheck, CourseSensors& sensors);

    void Tick();

private:
    void steps();

    FormContext form_;
    BrickCheck& brickCheck_;
    CourseSensors& sensors_;
};

} // namespace stiromat
