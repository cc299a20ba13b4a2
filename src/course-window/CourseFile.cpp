// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/CourseFile.h"

#include "language/Catalogue.h"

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
    if (line >> extra)
        return std::nullopt;
    return values;
}

// Course files name their faults with language::translate: brick-sim
// chooses its course before it has an application object.
QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// What is wrong with the numbers after a keyword, told apart from a plain
// "needs": a decimal comma, as some keyboards and spreadsheets write it.
std::string numbersProblem(const QString& where, const std::string& rest, const QString& needs) {
    std::istringstream words(rest);
    std::string word;
    while (words >> word) {
        const auto comma = word.find(',');
        const bool digitsAround = comma != std::string::npos && comma > 0 &&
                                  comma + 1 < word.size() &&
                                  std::isdigit(static_cast<unsigned char>(word[comma - 1])) &&
                                  std::isdigit(static_cast<unsigned char>(word[comma + 1]));
        if (digitsAround && word.find(',', comma + 1) == std::string::npos) {
            std::string pointed = word;
            pointed[comma] = '.';
            return language::translate("CourseFile",
                                       "%1: write decimals with a point, not a comma: %2 "
                                       "instead of %3")
                .arg(where, fromStd(pointed), fromStd(word))
                .toStdString();
        }
    }
    return QStringLiteral("%1: %2").arg(where, needs).toStdString();
}

Placement readPlacement(const QString& path, std::string& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        problem = language::translate("CourseFile", "cannot read %1: %2")
                      .arg(path, file.errorString())
                      .toStdString();
        return {};
    }
    if (file.size() > MaxTextBytes) {
        problem = language::translate("CourseFile", "%1 is too big to be a course text")
                      .arg(path)
                      .toStdString();
        return {};
    }
    std::istringstream text(file.readAll().toStdString());
    Placement placement;
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword) || keyword.starts_with('#'))
            continue;
        const QString where = language::translate("CourseFile", "%1 line %2").arg(path).arg(number);
        const std::string rest = line.substr(line.find(keyword) + keyword.size());
        if (keyword == "start") {
            const auto v = numbers<3>(words);
            if (!v) {
                problem = numbersProblem(
                    where, rest, language::translate("CourseFile", "start needs X Y HEADING"));
                return {};
            }
            placement.start = sim::Pose{(*v)[0], (*v)[1], (*v)[2] * std::numbers::pi / 180};
        } else if (keyword == "finish") {
            const auto v = numbers<4>(words);
            if (!v) {
                problem = numbersProblem(
                    where, rest,
                    language::translate("CourseFile", "finish needs X Y WIDTH HEIGHT"));
                return {};
            }
            placement.finish = sim::Gate{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
        } else {
            problem = language::translate("CourseFile", "%1: unknown keyword %2")
                          .arg(where, fromStd(keyword))
                          .toStdString();
            return {};
        }
    }
    if (!placement.start || !placement.finish)
        problem = language::translate("CourseFile", "%1 must give both start and finish")
                      .arg(path)
                      .toStdString();
    return placement;
}

std::optional<sim::CourseLayout> readFloor(const QString& path, std::string& problem) {
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || reader.format() != "png") {
        problem =
            language::translate("CourseFile", "%1 is not a PNG image").arg(path).toStdString();
        return std::nullopt;
    }
    if (size.width() > sim::Course::MaxSide || size.height() > sim::Course::MaxSide) {
        problem = language::translate("CourseFile", "%1 is bigger than %2 pixels on a side")
                      .arg(path)
                      .arg(sim::Course::MaxSide)
                      .toStdString();
        return std::nullopt;
    }
    const QImage image = reader.read().convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) {
        problem = language::translate("CourseFile", "cannot read %1: %2")
                      .arg(path, reader.errorString())
                      .toStdString();
        return std::nullopt;
    }
    sim::CourseLayout layout;
    layout.width = image.width();
    layout.height = image.height();
    layout.floor.reserve(static_cast<std::size_t>(layout.width) * layout.height);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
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
    if (brightness >= sim::Course::LeastTrackBrightness)
        return {};
    return language::translate("CourseFile",
                               "course %1: warning: the model starts off the track: the floor "
                               "at %2 %3 is %4 percent bright, darker than %5, where penalty "
                               "points begin; move the start onto the light track")
        .arg(fromStd(path))
        .arg(start.x)
        .arg(start.y)
        .arg(brightness)
        .arg(sim::Course::LeastTrackBrightness)
        .toStdString();
}

// Why a layout read from the files cannot be driven.
QString layoutProblem(const sim::CourseLayout& layout) {
    switch (sim::Course::faultOf(layout)) {
    case sim::LayoutFault::None:
        break;
    case sim::LayoutFault::FloorSize:
        return language::translate("CourseFile", "the floor must be %1 to %2 cm on each side")
            .arg(sim::Course::MinSide)
            .arg(sim::Course::MaxSide);
    case sim::LayoutFault::FloorCells:
        return language::translate("CourseFile", "the floor has the wrong number of cells");
    case sim::LayoutFault::FloorTooBright:
        return language::translate("CourseFile", "a floor cell is brighter than 100 percent");
    case sim::LayoutFault::StartOffFloor:
        return language::translate("CourseFile", "the start lies off the floor");
    case sim::LayoutFault::GateSize:
        return language::translate("CourseFile",
                                   "the finish gate must be wider and higher than 0 cm, not %1 "
                                   "by %2")
            .arg(layout.finish.width)
            .arg(layout.finish.height);
    case sim::LayoutFault::GateOffFloor:
        return language::translate("CourseFile", "the finish gate does not lie on the floor");
    case sim::LayoutFault::StartInGate:
        return language::translate("CourseFile", "the start lies in the finish gate");
    }
    return {};
}

// The folder of the running program. brick-sim chooses its course before
// it makes its application object; then the system says where it runs from.
QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.symLinkTarget()).path() : QString();
}

bool namesCourseFiles(const QString& path) {
    return QFileInfo(path).isFile() || QFileInfo(path + ".txt").isFile() ||
           QFileInfo(path + ".png").isFile();
}

} // namespace

std::vector<std::string> sampleCourseFolders() {
    const QString program = programFolder();
    QStringList folders;
    if (!program.isEmpty())
        folders << QDir::cleanPath(
            QDir(program).filePath(QStringLiteral(STIROMAT_DATA_FROM_PROGRAM "/courses")));
    folders << QStringLiteral(STIROMAT_DATA_DIR "/courses");
    const QString build = QFileInfo(QStringLiteral(STIROMAT_BUILD_DIR)).canonicalFilePath();
    if (!program.isEmpty() && !build.isEmpty() &&
        (program == build || program.startsWith(build + '/')))
        folders << QStringLiteral(STIROMAT_SOURCE_COURSES_DIR);
    folders.removeDuplicates();
    std::vector<std::string> result;
    for (const QString& folder : folders)
        result.push_back(folder.toStdString());
    return result;
}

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

CourseChoice loadCourse(const std::string& path) {
    QString base = QString::fromStdString(path);
    if (base.endsWith(".png", Qt::CaseInsensitive) || base.endsWith(".txt", Qt::CaseInsensitive))
        base.chop(4);
    std::string problem;
    std::optional<sim::Course> course;
    const Placement placement = readPlacement(base + ".txt", problem);
    if (problem.empty()) {
        std::optional<sim::CourseLayout> layout = readFloor(base + ".png", problem);
        if (layout) {
            layout->start = *placement.start;
            layout->finish = *placement.finish;
            const QString fault = layoutProblem(*layout);
            course = sim::Course::fromLayout(std::move(*layout), problem);
            if (!course)
                problem = language::translate("CourseFile", "course %1: %2")
                              .arg(fromStd(path), fault)
                              .toStdString();
        }
    }
    if (course) {
        std::string warning = startWarning(path, *course);
        return {std::move(*course), std::move(warning)};
    }
    return {sim::Course::makeDefault(),
            language::translate("CourseFile", "%1; driving the default course instead")
                .arg(fromStd(problem))
                .toStdString()};
}

CourseChoice chooseCourse(std::string path) {
    if (path.empty())
        if (const char* variable = std::getenv("STIROMAT_COURSE"))
            path = variable;
    if (path.empty())
        return {sim::Course::makeDefault(), {}};
    return loadCourse(findCourse(path, sampleCourseFolders()));
}

} // namespace stiromat::course_window
