// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/CourseFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <numbers>

using stiromat::course_window::loadCourse;
using stiromat::sim::Course;

namespace {

// Writes a course as a text file and a PNG floor picture into a temporary folder, hands the path
// to loadCourse, and checks the course and the problem text that come back. Good files must give
// the written floor, start and finish with an empty problem. A table of bad files then checks that
// the text names the fault, and that the default course stands in unless the fault is merely a
// warning. The last test loads the sample course instead of written files.
class CourseFileTest : public ::testing::Test {
protected:
    std::string base(const char* name) const { return dir.filePath(name).toStdString(); }

    void write(const char* name, const QByteArray& bytes) const {
        QFile file(dir.filePath(name));
        // A failed ASSERT leaves just this helper, not the test that called it, so the test goes
        // on and fails again at its own checks.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A 100 by 80 cm floor, dark but for a light square in its middle.
    void writeFloor(const char* name) const {
        QImage image(100, 80, QImage::Format_Grayscale8);
        // Grey 51 of 255 is 20 percent, the brightness the tests expect off the square.
        image.fill(51);
        // The square covers columns 40 to 59 and rows 30 to 49, so 50 40 lies inside it and 5 5 or
        // 10 10 outside.
        for (int y = 30; y < 50; ++y)
            for (int x = 40; x < 60; ++x)
                image.setPixel(x, y, qRgb(255, 255, 255));
        ASSERT_TRUE(image.save(dir.filePath(name), "PNG"));
    }

    // Compares size and floor but not start or finish; the 100 by 80 test floor must therefore
    // differ from the default's for the check to tell them apart.
    static bool isDefault(const Course& course) {
        const Course fallback = Course::makeDefault();
        return course.width() == fallback.width() && course.height() == fallback.height() &&
               course.floor() == fallback.floor();
    }

    // Each test gets a new fixture and so a new folder, which is removed with it: the cases that
    // all write bad.txt and bad.png never see each other's files.
    QTemporaryDir dir;
};

TEST_F(CourseFileTest, ReadsFloorStartAndFinish) {
    writeFloor("square.png");
    // The comment, the blank line, the indent and the trailing spaces must all be skipped without
    // a problem.
    write("square.txt", "# a test course\n\nstart 50 40 90\n  finish 80 10 15 20  \n");
    // The bare name, the text file and the picture must each lead to the same pair of files.
    for (const char* name : {"square", "square.txt", "square.png"}) {
        const auto choice = loadCourse(base(name));
        EXPECT_EQ(choice.problem, "") << name;
        const Course& course = choice.course;
        EXPECT_EQ(course.width(), 100);
        EXPECT_EQ(course.height(), 80);
        EXPECT_EQ(course.brightness(50, 40), 100);
        EXPECT_EQ(course.brightness(5, 5), 20);
        // The file gives the heading in degrees, the course in radians: 90 becomes pi / 2.
        EXPECT_DOUBLE_EQ(course.start().heading, std::numbers::pi / 2);
        EXPECT_DOUBLE_EQ(course.finish().x, 80);
        EXPECT_DOUBLE_EQ(course.finish().height, 20);
    }
}

// The course that lies in the files; a warning comes with it, a problem
// with the default course instead.
enum class Outcome { DefaultCourse, CourseWithWarning };

struct BadCase {
    // Also ends the test's name, so it must be unique and hold nothing but letters, digits and
    // underscores.
    const char* name;
    // A null array means that no text file is written at all.
    QByteArray text;
    bool floor;            // whether a good floor picture lies beside it
    QByteArray floorBytes; // else these bytes stand in the picture's place
    const char* expected;  // part of the problem's text
    Outcome outcome = Outcome::DefaultCourse;
};

// Takes WithParamInterface rather than TestWithParam, which would bring in ::testing::Test a
// second time beside the fixture's.
class BadCourseFileTest : public CourseFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadCourseFileTest, NamesTheFaultAndDrivesWhatCanBeDriven) {
    const BadCase& c = GetParam();
    if (!c.text.isNull())
        write("bad.txt", c.text);
    // A good floor wins over floorBytes; with neither, the picture is missing.
    if (c.floor)
        writeFloor("bad.png");
    else if (!c.floorBytes.isNull())
        write("bad.png", c.floorBytes);
    const auto choice = loadCourse(base("bad"));
    EXPECT_NE(choice.problem.find(c.expected), std::string::npos) << choice.problem;
    const bool kept = c.outcome == Outcome::CourseWithWarning;
    // Text and course must agree: a kept course comes with no mention of the default course, a
    // refused one with that mention and with the default itself.
    EXPECT_EQ(choice.problem.find("default course") == std::string::npos, kept) << choice.problem;
    EXPECT_EQ(isDefault(choice.course), !kept);
}

// Nothing is wrong in this text, so the picture is the sole fault in the cases that use it. The
// gate spans 80 to 95 by 10 to 30, within the 100 by 80 floor.
const QByteArray Good = "start 50 40 0\nfinish 80 10 15 20\n";

// Most rows spoil one thing in an otherwise good course. The gate at 90 with width 15 ends at 105,
// past the floor's 100. The truncated image passes its length, 16, because its bytes hold zeros at
// which a plain C string would end. One comma within a number, as in 30,5, earns the advice on
// decimals, while 50,40,0 gets the general message. The start at 10 10 is on the floor but on its
// dark part, hence a warning and a kept course.
INSTANTIATE_TEST_SUITE_P(
    Files, BadCourseFileTest,
    ::testing::Values(
        BadCase{"Missing", QByteArray(), false, QByteArray(), "cannot read"},
        BadCase{"PictureMissing", Good, false, QByteArray(), "not a PNG image"},
        BadCase{"NotAnImage", Good, false, "this is no picture at all", "not a PNG image"},
        BadCase{"TruncatedImage", Good, false, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                "not a PNG image"},
        BadCase{"StartOffTheFloor", "start 150 40 0\nfinish 80 10 15 20\n", true, QByteArray(),
                "start lies off the floor"},
        BadCase{"StartNotANumber", "start 50 forty 0\nfinish 80 10 15 20\n", true, QByteArray(),
                "line 1: start needs X Y HEADING"},
        BadCase{"HeadingMissing", "start 50 40\nfinish 80 10 15 20\n", true, QByteArray(),
                "start needs"},
        BadCase{"NotFinite", "start 50 40 nan\nfinish 80 10 15 20\n", true, QByteArray(),
                "start needs"},
        BadCase{"ExtraNumber", "start 50 40 0 7\nfinish 80 10 15 20\n", true, QByteArray(),
                "start needs"},
        BadCase{"NoFinish", "start 50 40 0\n", true, QByteArray(), "both start and finish"},
        BadCase{"GateOffTheFloor", "start 50 40 0\nfinish 90 10 15 20\n", true, QByteArray(),
                "finish gate does not lie on the floor"},
        BadCase{"UnknownWord", "start 50 40 0\nfinish 80 10 15 20\nteleport 1 2\n", true,
                QByteArray(), "line 3: unknown keyword teleport"},
        BadCase{"GateWithoutWidth", "start 50 40 0\nfinish 80 10 0 20\n", true, QByteArray(),
                "finish gate must be wider and higher than 0 cm, not 0 by 20"},
        BadCase{"GateOfNegativeHeight", "start 50 40 0\nfinish 80 30 15 -2.5\n", true, QByteArray(),
                "finish gate must be wider and higher than 0 cm, not 15 by -2.5"},
        BadCase{"DecimalCommaInStart", "start 30,5 40 0\nfinish 80 10 15 20\n", true, QByteArray(),
                "line 1: write decimals with a point, not a comma: 30.5 instead of 30,5"},
        BadCase{"DecimalCommaInFinish", "start 50 40 0\nfinish 80 10 15 20,5\n", true, QByteArray(),
                "line 2: write decimals with a point, not a comma: 20.5"},
        BadCase{"CommasBetweenNumbers", "start 50,40,0\nfinish 80 10 15 20\n", true, QByteArray(),
                "line 1: start needs X Y HEADING"},
        BadCase{"StartOffTheTrack", "start 10 10 0\nfinish 80 10 15 20\n", true, QByteArray(),
                "warning: the model starts off the track: the floor at 10 10 is 20 percent",
                Outcome::CourseWithWarning}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CourseFileTest, FloorTooSmallToDriveIsRefused) {
    QImage tiny(10, 10, QImage::Format_Grayscale8);
    tiny.fill(200);
    ASSERT_TRUE(tiny.save(dir.filePath("tiny.png"), "PNG"));
    // Start and gate both fit the 10 by 10 floor, the gate reaching exactly to 10, so that the
    // size is what gets refused.
    write("tiny.txt", "start 5 5 0\nfinish 8 0 2 2\n");
    const auto choice = loadCourse(base("tiny"));
    EXPECT_NE(choice.problem.find("the floor must be"), std::string::npos) << choice.problem;
    EXPECT_TRUE(isDefault(choice.course));
}

TEST(SampleCourse, LoadsWithTheTrackUnderTheStartAndTheFinishOnTheTrack) {
    const auto choice = loadCourse(STIROMAT_COURSES_DIR "/golven.txt");
    // Stops here on a problem, since the checks below would otherwise measure some other course.
    ASSERT_EQ(choice.problem, "");
    const Course& course = choice.course;
    EXPECT_GT(course.brightness(course.start().x, course.start().y), 60);
    const auto& gate = course.finish();
    // Measures the middle of the gate, as x and y are its corner.
    EXPECT_GT(course.brightness(gate.x + gate.width / 2, gate.y + gate.height / 2), 60);
    EXPECT_LT(course.brightness(5, 5), 30);
}

} // namespace
