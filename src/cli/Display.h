// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace stiromat::cli {

// Whether a window can be shown: on Linux and the other X11 and Wayland
// systems, a display named in the environment (DISPLAY, WAYLAND_DISPLAY) or
// a Qt platform chosen (QT_QPA_PLATFORM, or -platform among qtArguments);
// elsewhere always. Without one, Qt would abort at the application object
// with little to go on.
bool displayAvailable(const QStringList& qtArguments = {});

} // namespace stiromat::cli
