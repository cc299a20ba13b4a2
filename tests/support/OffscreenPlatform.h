// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stiromat::test {

// Widgets in tests, and the programs the tests start, draw on Qt's offscreen
// platform, so that no display is needed; this is the one place that says so.
inline constexpr const char* OffscreenPlatform = "QT_QPA_PLATFORM=offscreen";

} // namespace stiromat::test
