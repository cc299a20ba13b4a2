// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace stiromat::test {

// The code of the library failure an operation raises, 0 when it raises
// none; every library failure must name the library's help file.
inline std::int32_t failureCode(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.helpFile(), "Tarn.hlp");
        return failure.code();
    }
    return 0;
}

} // namespace stiromat::test
