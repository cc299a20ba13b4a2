// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/FormContext.h"

#include <cstdint>
#include <string>

namespace stiromat {

class BrickCheck;

// The start-up sequence on activation: reports the port, opens the link,
// shows the link status in words, tests the brick, configures the three
// sensor inputs and sets the run's working values. The brick test itself
// is BrickCheck's.
class StartUp {
public:
    StartUp(const FormContext& form, BrickCheck& brickCheck);

    void Run();
    void ReportPort();
    void OpenBrickPort();
    void ReportLinkStatus();
    void ConfigureSensors();

    static std::string linkStatusText(std::int32_t status);

private:
    FormContext form_;
    BrickCheck& brickCheck_;
};

} // namespace stiromat
