// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/FormContext.h"

#include <cstdint>

namespace stiromat {

// The brick test: asks the brick's kind, hands it back to the library,
// checks that the link is ready and makes the brick sound. Its outcome is
// the whole status line; no failure leaves it.
class BrickCheck {
public:
    explicit BrickCheck(const FormContext& form);

    void TestBrick();
    void ApplyBrickKind(std::int32_t kind);

private:
    FormContext form_;
};

} // namespace stiromat
