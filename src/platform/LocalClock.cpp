// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LocalClock.h"

#include <ctime>

namespace stiromat {

TimeOfDay LocalClock::now() {
    // One reading, so that hour, minute and second belong together.
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

} // namespace stiromat
