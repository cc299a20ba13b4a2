// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick/StartUp.h"

#include "brick/BrickCheck.h"
#include "brick/SendCommand.h"
#include "controls/FormContext.h"

#include <array>

namespace stiromat {

// Brings the brick up in a fixed order: port name, link, link status, brick test, sensors. The
// port name found first is kept in form_.state, where the opening step picks it up. Each step
// before the sensors catches its own Failure, so the later ones run regardless.
StartUp::StartUp(const FormContext& form, BrickCheck& brickCheck)
    : form_(form), brickCheck_(brickCheck) {}

void StartUp::Run() {
    form_.state.PreviousMotorSet = 1;
    try {
        ReportPort();
        OpenBrickPort();
        ReportLinkStatus();
        brickCheck_.TestBrick();
        ConfigureSensors();
        // Reached only when every sensor command went through; a Failure among them skips it.
        form_.state.PenaltyThreshold = 44;
    } catch (const Failure& failure) {
        form_.status.report(failure);
    }
}

void StartUp::ReportPort() {
    try {
        // If this fails, OpenBrickPort still tries with whatever name the state holds.
        form_.link().QueryDefaultPort(form_.state.PortName);
        form_.status.show("Port: " + form_.state.PortName);
    } catch (const Failure& failure) {
        form_.status.report(failure);
    }
}

void StartUp::OpenBrickPort() {
    try {
        form_.link().OpenLink(form_.state.PortName);
        form_.status.show("Opened " + form_.state.PortName);
    } catch (const Failure& failure) {
        form_.status.report(failure);
    }
}

void StartUp::ReportLinkStatus() {
    try {
        // The answer is not used, but a Failure here also skips the status query.
        form_.link().QueryValue(6);
        const std::int32_t status = form_.link().QueryValue(3);
        form_.status.show(linkStatusText(status));
    } catch (const Failure&) {
        // The link status is a courtesy: when it cannot be read the status
        // line keeps what it says and the brick test tells the rest.
    }
}

void StartUp::ConfigureSensors() {
    static constexpr std::array<const char*, 6> commands = {
        "sent 0,1", "sent 1,3", "sent 2,1", "senm 0,1,0", "senm 1,4,0", "senm 2,1,0",
    };
    // The first Failure leaves the remaining commands unsent.
    for (const char* command : commands)
        sendCommand(form_.link(), command);
}

std::string StartUp::linkStatusText(std::int32_t status) {
    switch (status) {
    case 0:
        return "Downloading";
    case 1:
        return "Ready";
    case 3:
        return "Not opened";
    case 4:
        return "No tower";
    case 5:
        return "Bad tower";
    case 6:
        return "No brick";
    case 7:
        return "No firmware";
    case 8:
        return " bad battery";
    case 11:
        return "Bad comms";
    case 12:
        return "Busy";
    default:
        // A blank stands where a minus sign would, so 2 gives two blanks after the colon and -1
        // gives one.
        return "Status: " + std::string(status >= 0 ? " " : "") + std::to_string(status);
    }
}

} // namespace stiromat
