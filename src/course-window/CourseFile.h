// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/Course.h"

#include <string>

namespace stiromat::sim {

// A course as the player chose it: the one from the files, or the default
// course with the reason why the files could not be used.
struct CourseChoice {
    Course course;
    std::string problem;
};

// Reads a course drawn by hand: NAME.png is the floor, one pixel a square
// centimetre, its brightness the light sensor's reading (black 0, white
// 100 percent); NAME.txt gives the start and the finish gate:
//
//     # lines starting with # are remarks
//     start X Y HEADING      centimetres; degrees, 0 to the right, 90 up
//     finish X Y WIDTH HEIGHT
//
// The path may name either file or NAME alone. Files are only ever read.
CourseChoice loadCourse(const std::string& path);

} // namespace stiromat::sim
