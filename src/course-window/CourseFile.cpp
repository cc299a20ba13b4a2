// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/CourseFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace stiromat::course_window {

namespace {

// A course text is a few lines; anything bigger is not one.
constexpr qint64 MaxTextBytes = 64 * 1024;

// Both parts are optional so that a text lacking one of its two lines can be told from one that
// gives zeros.
struct Placement {
    std::optional<sim::Pose> start;
    std::optional<sim::Gate> finish;
};

// Reads the numbers after a keyword; the line must hold exactly these.
template <std::size_t N> std::optional<std::array<double, N>> numbers(std::istringstream& line) {
    std::array<double, N> values{};
    for (double& value : values)
        if (!(line >> value) || !std::isfinite(value))
            return std::nullopt;
    std::string extra;
    // Anything left after the last number fails the whole line, even a remark beginning with #.
    if (line >> extra)
        return std::nullopt;
    return values;
}

// What is wrong with the numbers after a keyword, told apart from a plain
// "needs": a decimal comma, as some keyboards and spreadsheets write it.
std::string numbersProblem(const std::string& where, const std::string& rest,
                           const std::string& needs) {
    std::istringstream words(rest);
    std::string word;
    while (words >> word) {
        const auto comma = word.find(',');
        const bool digitsAround = comma != std::string::npos && comma > 0 &&
                                  comma + 1 < word.size() &&
                                  std::isdigit(static_cast<unsigned char>(word[comma - 1])) &&
                                  std::isdigit(static_cast<unsigned char>(word[comma + 1]));
        // Only a word with a single comma between two digits counts: "12,5" brings the advice to
        // write 12.5, while "10," or "1,2,3" gets the plain message about what the keyword needs.
        if (digitsAround && word.find(',', comma + 1) == std::string::npos) {
            std::string pointed = word;
            pointed[comma] = '.';
            return where + ": write decimals with a point, not a comma: " + pointed +
                   " instead of " + word;
        }
    }
    return where + ": " + needs;
}

// Failure is told through problem alone, which the caller must pass in empty and test afterwards.
// If a keyword occurs twice, the later line replaces the earlier.
Placement readPlacement(const QString& path, std::string& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problem = "cannot read " + path.toStdString() + ": " + file.errorString().toStdString();
        return {};
    }
    // Checked before readAll(), so that a huge file given by mistake is not loaded into memory.
    if (file.size() > MaxTextBytes) {
        problem = path.toStdString() + " is too big to be a course text";
        return {};
    }
    std::istringstream text(file.readAll().toStdString());
    Placement placement;
    std::string line;
    // Blank lines and comments are counted too, so the number in a message matches the one an
    // editor shows.
    for (int number = 1; std::getline(text, line); ++number) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword.starts_with('#'))
            continue;
        const std::string where = path.toStdString() + " line " + std::to_string(number);
        // Taken from the line itself because numbers() uses up the stream; numbersProblem() needs
        // the words again to look for a comma.
        const std::string rest = line.substr(line.find(keyword) + keyword.size());
        if (keyword == "start") {
            const auto v = numbers<3>(words);
            if (!v) {
                problem = numbersProblem(where, rest, "start needs X Y HEADING");
                return {};
            }
            // The text gives the heading in degrees and the pose holds radians: 90 becomes half of
            // pi.
            placement.start = sim::Pose{(*v)[0], (*v)[1], (*v)[2] * std::numbers::pi / 180};
        } else if (keyword == "finish") {
            const auto v = numbers<4>(words);
            if (!v) {
                problem = numbersProblem(where, rest, "finish needs X Y WIDTH HEIGHT");
                return {};
            }
            placement.finish = sim::Gate{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        } else {
            problem = where + ": unknown keyword " + keyword;
            return {};
        }
    }
    if (!placement.start || !placement.finish)
        problem = path.toStdString() + " must give both start and finish";
    return placement;
}

std::optional<sim::CourseLayout> readFloor(const QString& path, std::string& problem) {
    QImageReader reader(path);
    // The size is asked for before the pixels are decoded, so an oversized picture is refused
    // without being read in full.
    const QSize size = reader.size();
    if (!reader.canRead() || reader.format() != "png") {
        problem = path.toStdString() + " is not a PNG image";
        return std::nullopt;
    }
    if (size.width() > sim::Course::MaxSide || size.height() > sim::Course::MaxSide) {
        problem = path.toStdString() + " is bigger than " + std::to_string(sim::Course::MaxSide) +
                  " pixels on a side";
        return std::nullopt;
    }
    const QImage image = reader.read().convertToFormat(QImage::Format_Grayscale8);
    // A failed read gives a null image, which stays null through the conversion, so one test
    // covers both steps.
    if (image.isNull()) {
        problem = "cannot read " + path.toStdString() + ": " + reader.errorString().toStdString();
        return std::nullopt;
    }
    sim::CourseLayout layout;
    layout.width = image.width();
    layout.height = image.height();
    // The cast makes the multiplication run in std::size_t instead of int.
    layout.floor.reserve(static_cast<std::size_t>(layout.width) * layout.height);
    for (int y = 0; y < image.height(); ++y) {
        // Fetched anew for each line, because QImage may pad its lines and the pixels need not
        // follow on from one line to the next.
        const uchar* row = image.constScanLine(y);
        // Turns grey 0..255 into 0..100 percent, rounded to the nearest: 255 gives 25627 / 255 =
        // 100, 128 gives 12927 / 255 = 50 and 2 gives 327 / 255 = 1.
        for (int x = 0; x < image.width(); ++x)
            layout.floor.push_back(static_cast<std::uint8_t>((row[x] * 100 + 127) / 255));
    }
    return layout;
}

// A course that can be driven but starts its model where a run costs
// points from the first tick, as a start drawn on the ground does.
std::string startWarning(const std::string& path, const sim::Course& course) {
    const sim::Pose& start = course.start();
    const int brightness = course.brightness(start.x, start.y);
    // A start exactly at the limit is still on the track; an empty text means no warning.
    if (brightness >= sim::Course::LeastTrackBrightness)
        return {};
    std::ostringstream text;
    text << "course " << path << ": warning: the model starts off the track: the floor at "
         << start.x << " " << start.y << " is " << brightness << " percent bright, darker than "
         << sim::Course::LeastTrackBrightness
         << ", where penalty points begin; move the start onto the light track";
    return text.str();
}

// The folder of the running program. brick-sim chooses its course before
// it makes its application object; then the system says where it runs from.
QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // On Linux this link points to the running program's file. Where it does not exist the result
    // is empty, and sampleCourseFolders() then leaves out the folders that depend on it.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).path() : QString();
}

// One file of the pair is enough, so a course with a missing half is still found and loadCourse()
// can name the file it cannot read.
bool namesCourseFiles(const QString& path) {
    return QFileInfo(path).isFile() || QFileInfo(path + ".txt").isFile() ||
           QFileInfo(path + ".png").isFile();
}

} // namespace

// The order is the order of search: the data folder relative to the program, then the fixed one,
// then the source tree's courses for a program running from the build folder.
std::vector<std::string> sampleCourseFolders() {
    const QString program = programFolder();
    QStringList folders;
    if (!program.isEmpty())
        folders << QDir::cleanPath(
            QDir(program).filePath(QStringLiteral(STIROMAT_DATA_FROM_PROGRAM "/courses")));
    folders << QStringLiteral(STIROMAT_DATA_DIR "/courses");
    // Empty when the build folder does not exist on this machine, which rules out the source
    // courses below.
    const QString build = QFileInfo(QStringLiteral(STIROMAT_BUILD_DIR)).canonicalFilePath();
    // The slash keeps a neighbour out: with the build in /a/build, a program in /a/build2 does not
    // count as inside it.
    if (!program.isEmpty() && !build.isEmpty() &&
        (program == build || program.startsWith(build + '/')))
        folders << QStringLiteral(STIROMAT_SOURCE_COURSES_DIR);
    folders.removeDuplicates();
    std::vector<std::string> result;
    for (const QString& folder : folders)
        result.push_back(folder.toStdString());
    return result;
}

// Only a bare name is looked up in the folders; one that names files as it stands, or contains a
// folder, is returned unchanged. So is a name found nowhere, and the later message then shows what
// the user gave.
std::string findCourse(const std::string& path, const std::vector<std::string>& folders) {
    const QString given = QString::fromStdString(path);
    if (given.isEmpty() || namesCourseFiles(given) ||
        QDir::fromNativeSeparators(given).contains('/'))
        return path;
    for (const std::string& folder : folders) {
        const QString candidate = QDir(QString::fromStdString(folder)).filePath(given);
        if (namesCourseFiles(candidate))
            return candidate.toStdString();
    }
    return path;
}

// The path may name either file of the pair or neither: "oval.png", "oval.txt" and "oval" all lead
// to oval.txt and oval.png.
CourseChoice loadCourse(const std::string& path) {
    QString base = QString::fromStdString(path);
    if (base.endsWith(".png", Qt::CaseInsensitive) || base.endsWith(".txt", Qt::CaseInsensitive))
        base.chop(4);
    std::string problem;
    std::optional<sim::Course> course;
    const Placement placement = readPlacement(base + ".txt", problem);
    // An empty problem means that both start and finish are set, which the dereferences below rely
    // on. The picture is not opened when the text has failed.
    if (problem.empty()) {
        std::optional<sim::CourseLayout> layout = readFloor(base + ".png", problem);
        if (layout) {
            layout->start = *placement.start;
            layout->finish = *placement.finish;
            course = sim::Course::fromLayout(std::move(*layout), problem);
            if (!course)
                problem = "course " + path + ": " + problem;
        }
    }
    if (course) {
        std::string warning = startWarning(path, *course);
        // A warning does not replace the course: the chosen one is driven and the text goes along
        // with it.
        return {std::move(*course), std::move(warning)};
    }
    // Every failure above ends here, so the caller gets a course to drive in any case and the
    // reason in the text.
    return {sim::Course::makeDefault(), problem + "; driving the default course instead"};
}

// A path from the caller comes before the environment variable, and a variable that is set but
// empty leads to the default course without a message.
CourseChoice chooseCourse(std::string path) {
    if (path.empty())
        if (const char* variable = std::getenv("STIROMAT_COURSE"))
            path = variable;
    if (path.empty())
        return {sim::Course::makeDefault(), {}};
    return loadCourse(findCourse(path, sampleCourseFolders()));
}

} // namespace stiromat::course_window
