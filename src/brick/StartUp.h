#pragma once

#include "app/FormContext.h"

#include <cstdint>
#include <string>

namespace stiromat {

class BrickTest;

// The start-up sequence on activation: reports the port, opens the link,
// shows the link status in words, tests the brick, configures the three
// sensor inputs and sets the run's working values. The brick test itself
// is BrickTest's.
class StartUp {
public:
    StartUp(const FormContext& form, BrickTest& brickTest);

    void Run();
    void ReportPort();
    void OpenBrickPort();
    void ReportLinkStatus();
    void ConfigureSensors();

    static std::string linkStatusText(std::int32_t status);

private:
    FormContext form_;
    BrickTest& brickTest_;
};

} // namespace stiromat
