// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace stiromat {

// The window's two fonts: the dialog font every control uses and the large
// font of a few captions, at the design's sizes. The family is a free one
// whose widths fit every caption into the rectangle the design gives it;
// installing it is the system's, and without it a near one stands in.
namespace WindowFont {

inline constexpr const char* Family = "Liberation Sans Narrow";
inline constexpr int DialogPoints = 8;
inline constexpr int LargePoints = 24;

bool familyInstalled();
QFont dialog();
QFont large();

} // namespace WindowFont

} // namespace stiromat
