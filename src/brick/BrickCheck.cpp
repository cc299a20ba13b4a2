// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick/BrickCheck.h"

#include "brick/SendCommand.h"
#include "controls/FormContext.h"

#include <string>

namespace stiromat {

BrickCheck::BrickCheck(const FormContext& form) : form_(form) {}

void BrickCheck::TestBrick() {
    try {
        const std::int32_t kind = form_.link().QueryValue(6);
        ApplyBrickKind(kind);
        const std::int32_t status = form_.link().QueryValue(3);
        if (status != 1) {
            form_.status.show("Not ready");
            return;
        }
        sendCommand(form_.link(), kind == 5 ? "sound 25" : "sound 3", 0, 0);
        form_.status.show("Ok");
    } catch (const Failure& failure) {
        form_.status.report(failure);
    }
}

void BrickCheck::ApplyBrickKind(std::int32_t kind) {
    if (kind < 5 || kind > 7) {
        // The library knows only these three kinds; going on with another
        // would test a brick the game cannot drive.
        throw Failure(FailureCode::InvalidArgument,
                      "Unknown brick kind " + std::to_string(kind) + ": expected 5, 6 or 7");
    }
    form_.link().SelectBrickKind(static_cast<std::int16_t>(kind));
}

} // namespace stiromat
