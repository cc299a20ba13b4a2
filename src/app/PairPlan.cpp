// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PairPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace stiromat {

namespace {

// The course window's client size with its course view at `scale` of its
// preferred size; the panel beside the course keeps its own.
QSize clientAt(const CourseSizes& sizes, double scale) {
    const QSize course(static_cast<int>(std::lround(sizes.course.width() * scale)),
                       static_cast<int>(std::lround(sizes.course.height() * scale)));
    // The difference between preferred and course is what surrounds the course view, and it does
    // not scale. With preferred 800x500, course 600x450 and scale 0.5, this is 200x50 plus
    // 300x225, so 500x275; a minimum of 400x300 then raises the height alone, to 500x300.
    return (sizes.preferred - sizes.course + course).expandedTo(sizes.minimum);
}

// The largest scale from `least` up to 1 at which `fits` holds, if any; a
// window that fits at one scale fits at every smaller one.
template <typename Fits> std::optional<double> largestScale(double least, Fits fits) {
    // If the least scale does not fit, no larger one does, so there is nothing to search.
    if (!fits(least))
        return std::nullopt;
    // Tested by itself because the halving below only approaches 1.0 and would never return the
    // preferred size exactly.
    if (fits(1.0))
        return 1.0;
    double low = least;
    double high = 1.0;
    // Throughout, low fits and high does not. Thirty halvings bring them within about a billionth
    // of each other, far less than a pixel on a screen.
    for (int i = 0; i < 30; ++i) {
        const double middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    // The end known to fit; high would be just too large.
    return low;
}

// `value` moved as little as needed to keep [value, value + length) within
// [low, high); where it cannot, at low.
int within(int value, int length, int low, int high) {
    // The outer max lets the low edge win. In the range 0 to 80, a length of 40 at 50 moves to 40;
    // a length of 100 would have to go to -20 and is put at 0, sticking out at the high end.
    return std::max(low, std::min(value, high - length));
}

} // namespace

PairPlace planCoursePair(const QRect& screen, const QRect& gameFrame, const QMargins& frame,
                         const CourseSizes& sizes) {
    const QSize game = gameFrame.size();
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const auto outer = [&](double scale) { return clientAt(sizes, scale) + frameExtra; };
    const auto besideFits = [&](double scale) {
        const QSize course = outer(scale);
        return game.width() + WindowGap + course.width() <= screen.width() &&
               std::max(game.height(), course.height()) <= screen.height();
    };
    const auto belowFits = [&](double scale) {
        const QSize course = outer(scale);
        return std::max(game.width(), course.width()) <= screen.width() &&
               game.height() + WindowGap + course.height() <= screen.height();
    };
    // The larger of the two ratios, so that neither side falls below the least course: 300x300 out
    // of 600x450 gives 0.5 and 0.67, and 0.67 is taken. The cap at 1 keeps the search from
    // starting above the preferred size, and an empty course would mean dividing by zero.
    const double least =
        sizes.course.isEmpty()
            ? 1.0
            : std::min(1.0, std::max(double(sizes.leastCourse.width()) / sizes.course.width(),
                                     double(sizes.leastCourse.height()) / sizes.course.height()));
    // Beside wins whenever it fits at all, even at the least scale and even if below would allow a
    // larger course.
    if (const std::optional<double> beside = largestScale(least, besideFits)) {
        const QSize course = outer(*beside);
        const QSize pair(game.width() + WindowGap + course.width(),
                         std::max(game.height(), course.height()));
        // The pair is centred as one block with both windows' tops level, so the shorter window
        // leaves its spare room underneath.
        const QPoint at = screen.topLeft() + QPoint((screen.width() - pair.width()) / 2,
                                                    (screen.height() - pair.height()) / 2);
        return {QRect(at, game), QRect(at + QPoint(game.width() + WindowGap, 0), course),
                clientAt(sizes, *beside)};
    }
    if (const std::optional<double> below = largestScale(least, belowFits)) {
        const QSize course = outer(*below);
        const QSize pair(std::max(game.width(), course.width()),
                         game.height() + WindowGap + course.height());
        const QPoint at = screen.topLeft() + QPoint((screen.width() - pair.width()) / 2,
                                                    (screen.height() - pair.height()) / 2);
        // The block is as wide as the wider window, and the narrower one is centred within it.
        return {QRect(at + QPoint((pair.width() - game.width()) / 2, 0), game),
                QRect(at + QPoint((pair.width() - course.width()) / 2, game.height() + WindowGap),
                      course),
                clientAt(sizes, *below)};
    }
    // No room for both: the game stays centred and the least course window
    // covers part of it from the screen's lower right corner.
    const QSize course = outer(least).boundedTo(screen.size());
    // A game window larger than the screen makes the offset negative, so it sticks out equally on
    // opposite sides.
    const QPoint centred = screen.topLeft() + QPoint((screen.width() - game.width()) / 2,
                                                     (screen.height() - game.height()) / 2);
    // bottomRight() is the last pixel inside the rectangle, hence the minus 1: on a screen with
    // pixels 0 to 999, a width of 300 starts at 999 - 299 = 700. The client size is taken from the
    // frame after it was cut to the screen, so it can be below the minimum.
    return {QRect(centred, game),
            QRect(screen.bottomRight() - QPoint(course.width() - 1, course.height() - 1), course),
            course - frameExtra};
}

QRect planWindowBesideGame(const QRect& screen, const QRect& gameFrame, const QMargins& frame,
                           const QSize& client) {
    const QSize outer = client + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // QRect's bottom() and right() are the last pixels inside, while within() takes an exclusive
    // end, hence the 1 added here and below.
    const int top = within(gameFrame.top(), outer.height(), screen.top(), screen.bottom() + 1);
    const int left = within(gameFrame.left(), outer.width(), screen.left(), screen.right() + 1);
    // In order of preference. A game window on pixels 100 to 499 puts the right-hand one at 508,
    // which leaves the 8 pixels 500 to 507 free.
    const std::array<QRect, 4> sides = {
        QRect(QPoint(gameFrame.right() + 1 + WindowGap, top), outer),
        QRect(QPoint(gameFrame.left() - WindowGap - outer.width(), top), outer),
        QRect(QPoint(left, gameFrame.bottom() + 1 + WindowGap), outer),
        QRect(QPoint(left, gameFrame.top() - WindowGap - outer.height()), outer),
    };
    for (const QRect& side : sides)
        if (screen.contains(side) && !side.intersects(gameFrame))
            return side;
    // A window larger than the screen is cut to it; in the corner it may cover part of the game.
    const QSize corner = outer.boundedTo(screen.size());
    return QRect(screen.bottomRight() - QPoint(corner.width() - 1, corner.height() - 1), corner);
}

} // namespace stiromat
