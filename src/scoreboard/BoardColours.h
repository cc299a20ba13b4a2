// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace stiromat::scoreboard::Colours {

// Light on dark reads well on projectors and in dim halls; the latest run
// stands on amber, which the page uses as well.
inline const QColor Background{0x0e, 0x12, 0x17};
inline const QColor Text{0xf5, 0xf5, 0xf5};
inline const QColor Dim{0xc8, 0xd0, 0xda};
inline const QColor Highlight{0xff, 0xc4, 0x00};
inline const QColor HighlightText{0x00, 0x00, 0x00};

} // namespace stiromat::scoreboard::Colours
