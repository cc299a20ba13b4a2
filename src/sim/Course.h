// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stiromat::sim {

// A place and heading on the floor. Floor units are centimetres, x to the
// right and y down as on a drawing of the floor; the heading is in radians,
// 0 to the right and growing counter-clockwise as seen from above.
struct Pose {
    double x = 0;
    double y = 0;
    double heading = 0;
};

// A point on the floor in centimetres.
struct Point {
    double x = 0;
    double y = 0;
};

// An upright rectangle on the floor, such as the finish gate.
struct Gate {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool contains(double px, double py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// Everything a course is made of before it has been checked.
struct CourseLayout {
    int width = 0;
    int height = 0;
    // Brightness in percent (0..100) of each square centimetre, row by row.
    std::vector<std::uint8_t> floor;
    Pose start;
    Gate finish;
};

// What keeps a layout from being driven, the first found; None for a good
// one. The numbers a message about it names are the layout's and Course's.
enum class LayoutFault {
    None,
    FloorSize,      // a side shorter than MinSide or longer than MaxSide
    FloorCells,     // not width times height cells
    FloorTooBright, // a cell over 100 percent
    StartOffFloor,
    GateSize, // a finish gate not wider and higher than 0
    GateOffFloor,
    StartInGate,
};

// A checked course: a floor of brightness cells with walls at its edge, a
// start pose and a finish gate. Reading the floor is all it does; moving
// over it is the World's, and loading one from files is the shell's.
class Course {
public:
    // Floor sides in centimetres; a floor must leave the model room to turn.
    static constexpr int MinSide = 40;
    static constexpr int MaxSide = 4000;
    // The darkest floor, in percent, that is still the light track: the
    // game's penalty threshold at start-up, below which a run costs points.
    static constexpr int LeastTrackBrightness = 44;

    // Nothing, with the reason in problem, for a layout that cannot be driven.
    static std::optional<Course> fromLayout(CourseLayout layout, std::string& problem);
    static LayoutFault faultOf(const CourseLayout& layout);
    // The course built into the game: a winding light track on dark ground.
    static Course makeDefault();
    // The centre line of the default course's track from start to finish.
    static std::vector<Point> defaultRoute();

    int width() const { return layout_.width; }
    int height() const { return layout_.height; }
    const Pose& start() const { return layout_.start; }
    const Gate& finish() const { return layout_.finish; }
    const std::vector<std::uint8_t>& floor() const { return layout_.floor; }

    // The brightness in percent of the cell under a point; a point off the
    // floor reads the nearest edge cell.
    int brightness(double x, double y) const;

private:
    explicit Course(CourseLayout layout) : layout_(std::move(layout)) {}

    CourseLayout layout_;
};

} // namespace stiromat::sim
