// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"
#include "event/Run.h"
#include "event/RunStamp.h"

#include <chrono>
#include <functional>
#include <string>

namespace stiromat::test {

// A run as a game would add it, the n-th of the day at station "hal-1".
inline event::Run sampleRun(int n) {
    return {event::newRunId(),
            "hal-1",
            "Speler " + std::to_string(n),
            "Dorpsstraat " + std::to_string(n),
            "1234 AB Orn",
            40 + n,
            10 * (n % 3),
            static_cast<int>(1000 - (40 + n) - 10 * (n % 3)),
            event::utcTime(std::chrono::system_clock::now())};
}

// What a failure says, or the empty text when there was none.
inline std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.description();
    }
    return {};
}

} // namespace stiromat::test
