// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CourseWindowHost.h"

#include "course-window/CourseView.h"
#include "course-window/CourseWindow.h"
#include "sim/SteadyClock.h"
#include "sim/World.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

namespace stiromat {

namespace {

using CourseSizes = CourseWindowHost::CourseSizes;

// The course window's client size with its course view at `scale` of its
// preferred size; the panel beside the course keeps its own.
QSize clientAt(const CourseSizes& sizes, double scale) {
    const QSize course(static_cast<int>(std::lround(sizes.course.width() * scale)),
                       static_cast<int>(std::lround(sizes.course.height() * scale)));
    return (sizes.preferred - sizes.course + course).expandedTo(sizes.minimum);
}

// The largest scale from `least` up to 1 at which `fits` holds, if any; a
// window that fits at one scale fits at every smaller one.
template <typename Fits> std::optional<double> largestScale(double least, Fits fits) {
    if (!fits(least))
        return std::nullopt;
    if (fits(1.0))
        return 1.0;
    double low = least;
    double high = 1.0;
    for (int i = 0; i < 30; ++i) {
        const double middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

} // namespace

CourseWindowHost::CourseWindowHost(std::function<sim::CourseChoice()> chooseCourse,
                                   std::function<void(int)> sound)
    : chooseCourse_(std::move(chooseCourse)), sound_(std::move(sound)) {}

CourseWindowHost::~CourseWindowHost() = default;

std::shared_ptr<sim::BrickModel> CourseWindowHost::model() {
    if (!world_) {
        const sim::CourseChoice choice = chooseCourse_();
        world_ = std::make_shared<sim::World>(choice.course, std::random_device()());
        world_->setSoundHook(sound_);
        window_ = std::make_unique<sim::CourseWindow>(*world_, sim::steadyMilliseconds);
        window_->setProblem(QString::fromStdString(choice.problem));
        // The game window alone keeps the program running.
        window_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (!window_->isVisible()) {
        // Once placed, a closed window comes back where the player left it.
        if (neighbour_ && !placed_)
            placePair(*neighbour_);
        window_->show();
    }
    return world_;
}

void CourseWindowHost::placePair(QWidget& neighbour) {
    placed_ = true;
    const QScreen* screen = neighbour.screen();
    if (!screen)
        return;
    const sim::Course& course = world_->course();
    const CourseSizes sizes{
        window_->sizeHint(), window_->courseView().sizeHint(),
        QSize(static_cast<int>(std::ceil(course.width() * LeastPixelsPerCentimetre)),
              static_cast<int>(std::ceil(course.height() * LeastPixelsPerCentimetre)))
            .expandedTo(window_->courseView().minimumSize()),
        window_->minimumSizeHint()};
    const QRect frame = neighbour.frameGeometry();
    const QRect client = neighbour.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const PairPlace place = placePair(screen->availableGeometry(), frame, margins, sizes);
    neighbour.move(place.game.topLeft());
    window_->resize(place.courseClient);
    window_->move(place.course.topLeft());
}

CourseWindowHost::PairPlace CourseWindowHost::placePair(const QRect& screen, const QRect& gameFrame,
                                                        const QMargins& frame,
                                                        const CourseSizes& sizes) {
    const QSize game = gameFrame.size();
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const auto outer = [&](double scale) { return clientAt(sizes, scale) + frameExtra; };
    const auto besideFits = [&](double scale) {
        const QSize course = outer(scale);
        return game.width() + Gap + course.width() <= screen.width() &&
               std::max(game.height(), course.height()) <= screen.height();
    };
    const auto belowFits = [&](double scale) {
        const QSize course = outer(scale);
        return std::max(game.width(), course.width()) <= screen.width() &&
               game.height() + Gap + course.height() <= screen.height();
    };
    const double least =
        sizes.course.isEmpty()
            ? 1.0
            : std::min(1.0, std::max(double(sizes.leastCourse.width()) / sizes.course.width(),
                                     double(sizes.leastCourse.height()) / sizes.course.height()));
    if (const std::optional<double> beside = largestScale(least, besideFits)) {
        const QSize course = outer(*beside);
        const QSize pair(game.width() + Gap + course.width(),
                         std::max(game.height(), course.height()));
        const QPoint at = screen.topLeft() + QPoint((screen.width() - pair.width()) / 2,
                                                    (screen.height() - pair.height()) / 2);
        return {QRect(at, game), QRect(at + QPoint(game.width() + Gap, 0), course),
                clientAt(sizes, *beside)};
    }
    if (const std::optional<double> below = largestScale(least, belowFits)) {
        const QSize course = outer(*below);
        const QSize pair(std::max(game.width(), course.width()),
                         game.height() + Gap + course.height());
        const QPoint at = screen.topLeft() + QPoint((screen.width() - pair.width()) / 2,
                                                    (screen.height() - pair.height()) / 2);
        return {
            QRect(at + QPoint((pair.width() - game.width()) / 2, 0), game),
            QRect(at + QPoint((pair.width() - course.width()) / 2, game.height() + Gap), course),
            clientAt(sizes, *below)};
    }
    // No room for both: the game stays centred and the least course window
    // covers part of it from the screen's lower right corner.
    const QSize course = outer(least).boundedTo(screen.size());
    const QPoint centred = screen.topLeft() + QPoint((screen.width() - game.width()) / 2,
                                                     (screen.height() - game.height()) / 2);
    return {QRect(centred, game),
            QRect(screen.bottomRight() - QPoint(course.width() - 1, course.height() - 1), course),
            course - frameExtra};
}

void CourseWindowHost::brickOpened(sim::Simulator& simulator) {
    simulator_ = &simulator;
    if (window_)
        window_->setSimulator(&simulator);
}

void CourseWindowHost::brickClosed(sim::Simulator& simulator) {
    // Another link's brick may already have taken this one's place.
    if (simulator_ != &simulator)
        return;
    simulator_ = nullptr;
    if (window_)
        window_->setSimulator(nullptr);
}

JoystickInterface* CourseWindowHost::stick() {
    return window_ ? &window_->stick() : nullptr;
}

} // namespace stiromat
