// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/FormContext.h"

namespace stiromat {

class RunControl;

// The sensor check at the end of every tick: polls the finish and the
// course sensor, shows the reading, counts penalty points below the
// threshold and hands the finish to RunControl. Also takes a new threshold
// from the shown reading on a click.
class CourseSensors {
public:
    CourseSensors(const FormContext& form, RunControl& run);

    void CheckCourseSensors();
    void ThresholdFromReading();

private:
    FormContext form_;
    RunControl& run_;
};

} // namespace stiromat
