// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/Course.h"

#include <string>
#include <vector>

namespace stiromat::course_window {

// A course as the player chose it, and what to tell the player about it:
// the one from the files, with a warning where it starts off the track, or
// the default course with the reason why the files could not be used.
struct CourseChoice {
    sim::Course course;
    std::string problem;
};

// Reads a course drawn by hand: NAME.png is the floor, one pixel a square
// centimetre, its brightness the light sensor's reading (black 0, white
// 100 percent); NAME.txt gives the start and the finish gate:
//
//     # lines starting with # are remarks
//     start X Y HEADING      centimetres; degrees, 0 to the right, 90 up
//     finish X Y WIDTH HEIGHT  X Y the gate's top left corner
//
// Numbers are whole or have a decimal point; a decimal comma is told as such.
// The path may name either file or NAME alone. Files are only ever read.
CourseChoice loadCourse(const std::string& path);

// The folders of the sample courses, in the order they are searched: the
// installed data found from the program's own folder (so that a moved
// installation works), the installed data where the program was built to
// be installed, and the source tree's data/courses when the program runs
// from its build folder.
std::vector<std::string> sampleCourseFolders();

// The course a player named: the path as it stands when it names existing
// course files; a bare NAME (no folder in it) that names none is looked up
// in folders, the first that holds it wins; else the path unchanged, for
// loadCourse to report.
std::string findCourse(const std::string& path, const std::vector<std::string>& folders);

// The course a program drives: `path` (its option), else STIROMAT_COURSE,
// else the built-in course; a bare name is also looked up among the sample
// courses. A course that cannot be used gives the default and the problem,
// for the program to tell.
CourseChoice chooseCourse(std::string path);

} // namespace stiromat::course_window
