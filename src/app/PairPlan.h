// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace stiromat {

// Where the game window and a window of the game's beside it go on a
// screen, worked out from their sizes alone: measuring the windows and
// moving them is the hosts'. Every frame counts as thick as the game
// window's.

// Pixels between the two windows.
inline constexpr int WindowGap = 8;

// The course window's sizes that its placement needs: the window at its
// preferred size, the course view within it at that size (the part that
// grows and shrinks, keeping the course's shape), the least course view
// that is still playable, and the least window its other parts allow.
struct CourseSizes {
    QSize preferred;
    QSize course;
    QSize leastCourse;
    QSize minimum;
};

// Where the pair goes: the game window's frame and the course window's
// frame, and the course window's size within its frame.
struct PairPlace {
    QRect game;
    QRect course;
    QSize courseClient;
};

// The game window and the course window on the screen's free area, the pair
// centred: the course window beside the game window, at its preferred size
// or shrunk keeping the course's shape; where not even the least playable
// course fits beside, below it the same way; on a screen too small for
// both, the least course window overlapping the game from the screen's
// lower right corner.
PairPlace planCoursePair(const QRect& screen, const QRect& gameFrame, const QMargins& frame,
                         const CourseSizes& sizes);

// The frame of a small window of `client` size beside the game window,
// which stays where it is: to its right, else its left, else below, else
// above it, the first side with room, level with the game window's top or
// left edge as far as the screen allows; with room on no side, in the
// screen's lower right corner.
QRect planWindowBesideGame(const QRect& screen, const QRect& gameFrame, const QMargins& frame,
                           const QSize& client);

} // namespace stiromat
