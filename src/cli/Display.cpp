// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Display.h"

#include <cstdlib>

namespace stiromat::cli {

// A variable that is set but empty counts as absent. The option's presence among the arguments is
// enough; whether the platform it names exists is not looked at.
bool displayAvailable([[maybe_unused]] const QStringList& qtArguments) {
#if defined(_WIN32) || defined(__APPLE__)
    return true;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return qtArguments.contains(QLatin1String("-platform")) ||
           qtArguments.contains(QLatin1String("--platform"));
#endif
}

} // namespace stiromat::cli
