// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/Course.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace stiromat::sim {

namespace {

// The floor built by makeDefault(). TrackHalfWidth is measured from the centre line, so the track
// is 24 cm wide; its 75 percent lies above LeastTrackBrightness (44) and the ground's 20 below it.
constexpr int DefaultWidth = 400;
constexpr int DefaultHeight = 300;
constexpr double TrackHalfWidth = 12;
constexpr std::uint8_t TrackBrightness = 75;
constexpr std::uint8_t GroundBrightness = 20;

bool finite(double value) {
    return std::isfinite(value);
}

// A length as a person would write it: 0, -5, 2.5.
std::string centimetres(double value) {
    // A stream drops trailing zeros, where std::to_string would write 2.5 as 2.500000.
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string layoutProblem(const CourseLayout& layout) {
    switch (Course::faultOf(layout)) {
    case LayoutFault::None:
        return {};
    case LayoutFault::FloorSize:
        return "the floor must be " + std::to_string(Course::MinSide) + " to " +
               std::to_string(Course::MaxSide) + " cm on each side";
    case LayoutFault::FloorCells:
        return "the floor has the wrong number of cells";
    case LayoutFault::FloorTooBright:
        return "a floor cell is brighter than 100 percent";
    case LayoutFault::StartOffFloor:
        return "the start lies off the floor";
    case LayoutFault::GateSize:
        return "the finish gate must be wider and higher than 0 cm, not " +
               centimetres(layout.finish.width) + " by " + centimetres(layout.finish.height);
    case LayoutFault::GateOffFloor:
        return "the finish gate does not lie on the floor";
    case LayoutFault::StartInGate:
        return "the start lies in the finish gate";
    }
    // An empty text means a good layout to fromLayout(), so a new LayoutFault needs a case of its
    // own above.
    return {};
}

// Projects p onto the line through a and b, with t running from 0 at a to 1 at b, and clamps t so
// that the ends are round. For p (30, 45), a (40, 45) and b (140, 45), t is -0.1, becomes 0, and
// the distance is 10. If a equals b, it is the distance to a.
double distanceToSegment(Point p, Point a, Point b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

LayoutFault Course::faultOf(const CourseLayout& layout) {
    if (layout.width < MinSide || layout.height < MinSide || layout.width > MaxSide ||
        layout.height > MaxSide)
        return LayoutFault::FloorSize;
    // Needs the size check above: with sides of 40 to 4000 the product is positive and at most 16
    // million.
    if (layout.floor.size() != static_cast<std::size_t>(layout.width) * layout.height)
        return LayoutFault::FloorCells;
    if (std::any_of(layout.floor.begin(), layout.floor.end(), [](auto v) { return v > 100; }))
        return LayoutFault::FloorTooBright;
    const Pose& start = layout.start;
    // NaN fails every comparison, so the range tests alone would let it through. A start at
    // exactly x = width is off the floor, as no cell lies there.
    if (!finite(start.x) || !finite(start.y) || !finite(start.heading) || start.x < 0 ||
        start.y < 0 || start.x >= layout.width || start.y >= layout.height)
        return LayoutFault::StartOffFloor;
    const Gate& finish = layout.finish;
    // Judges finite sizes only; a NaN or infinite one is reported as GateOffFloor below. The gate
    // may touch the floor's far edges.
    if (finite(finish.width) && finite(finish.height) && (finish.width <= 0 || finish.height <= 0))
        return LayoutFault::GateSize;
    if (!finite(finish.x) || !finite(finish.y) || !finite(finish.width) || !finite(finish.height) ||
        finish.x < 0 || finish.y < 0 || finish.x + finish.width > layout.width ||
        finish.y + finish.height > layout.height)
        return LayoutFault::GateOffFloor;
    if (finish.contains(start.x, start.y))
        return LayoutFault::StartInGate;
    return LayoutFault::None;
}

// Overwrites problem in either case, leaving it empty on success.
std::optional<Course> Course::fromLayout(CourseLayout layout, std::string& problem) {
    problem = layoutProblem(layout);
    if (!problem.empty())
        return std::nullopt;
    return Course(std::move(layout));
}

std::vector<Point> Course::defaultRoute() {
    // A serpentine over the whole floor: long enough for a run of about
    // forty seconds, with corners sharp enough to need steering, and a
    // finish far from the start so that turning round gains nothing.
    return {{40, 265},  {40, 45},  {140, 45}, {140, 255},
            {240, 255}, {240, 45}, {360, 45}, {360, 265}};
}

Course Course::makeDefault() {
    CourseLayout layout;
    layout.width = DefaultWidth;
    layout.height = DefaultHeight;
    layout.floor.assign(static_cast<std::size_t>(DefaultWidth) * DefaultHeight, GroundBrightness);
    const std::vector<Point> route = defaultRoute();
    for (int y = 0; y < DefaultHeight; ++y)
        for (int x = 0; x < DefaultWidth; ++x) {
            // Measured from the cell's middle: beside the leg at x = 40, column 28 (28.5, 11.5
            // away) is track and column 27 (12.5 away) is ground.
            const Point cell{x + 0.5, y + 0.5};
            for (std::size_t i = 1; i < route.size(); ++i)
                if (distanceToSegment(cell, route[i - 1], route[i]) <= TrackHalfWidth) {
                    layout.floor[static_cast<std::size_t>(y) * DefaultWidth + x] = TrackBrightness;
                    break;
                }
        }
    // acos(0) is a quarter turn, so the model faces up the drawing, along the route's first leg.
    // The last leg, at x = 360, runs through the gate.
    layout.start = {40, 255, std::acos(0.0)};
    layout.finish = {335, 240, 50, 20};
    std::string problem;
    // Dereferenced unchecked, so the values above must keep passing faultOf().
    return *fromLayout(std::move(layout), problem);
}

int Course::brightness(double x, double y) const {
    // Converting NaN or infinity to int is undefined, so such a point reads the first cell.
    if (!finite(x) || !finite(y))
        return layout_.floor.front();
    const int cx = std::clamp(static_cast<int>(std::floor(x)), 0, layout_.width - 1);
    const int cy = std::clamp(static_cast<int>(std::floor(y)), 0, layout_.height - 1);
    return layout_.floor[static_cast<std::size_t>(cy) * layout_.width + cx];
}

} // namespace stiromat::sim
