// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/FormContext.h"

namespace stiromat {

// Starting a run on "Start" and finishing it at the finish: stops the
// motors, scores the run from the two captions, congratulates a new top
// score and adds the entry to the high-score list. Ticks and sensors are
// the drive tick's and the sensor check's.
class RunControl {
public:
    explicit RunControl(const FormContext& form);

    void Start();
    void FinishRun();

private:
    FormContext form_;
};

} // namespace stiromat
