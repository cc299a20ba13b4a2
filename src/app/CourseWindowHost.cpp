// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CourseWindowHost.h"

#include "app/PairPlan.h"
#include "app/WindowFrame.h"
#include "course-window/CourseView.h"
#include "course-window/CourseWindow.h"
#include "sim/SteadyClock.h"
#include "sim/World.h"

#include <QScreen>
#include <QWidget>

#include <cmath>
#include <random>

namespace stiromat {

// Creates the simulated world and its window on the first call to model and hands the same world
// to each later caller. The constructor only stores the two callbacks, so no course is chosen
// before that call. The window is placed beside the game window at most once, and brickOpened and
// brickClosed tell it which simulator to show.
CourseWindowHost::CourseWindowHost(std::function<course_window::CourseChoice()> chooseCourse,
                                   std::function<void(int)> sound)
    : chooseCourse_(std::move(chooseCourse)), sound_(std::move(sound)) {}

// Defined here because the header only forward-declares CourseWindow, and unique_ptr needs the
// complete type to delete it. The window is declared after the world and so is destroyed first.
CourseWindowHost::~CourseWindowHost() = default;

std::shared_ptr<sim::BrickModel> CourseWindowHost::model() {
    // world_ and window_ are made together and never reset, so this one test covers both.
    if (!world_) {
        const course_window::CourseChoice choice = chooseCourse_();
        world_ = std::make_shared<sim::World>(choice.course, std::random_device()());
        world_->setSoundHook(sound_);
        window_ = std::make_unique<course_window::CourseWindow>(*world_, sim::steadyMilliseconds);
        window_->setProblem(QString::fromStdString(choice.problem));
        // The game window alone keeps the program running.
        window_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (!window_->isVisible()) {
        // Once placed, a closed window comes back where the player left it.
        if (neighbour_ && !placed_)
            placeBesideGame(*neighbour_);
        window_->show();
    }
    return world_;
}

void CourseWindowHost::placeBesideGame(QWidget& game) {
    // Set before the screen is looked up, so a game window without a screen uses up the one
    // attempt.
    placed_ = true;
    const QScreen* screen = game.screen();
    if (!screen)
        return;
    const sim::Course& course = world_->course();
    // A course 300 cm wide needs at least 150 pixels here, or the view's own minimum if that is
    // larger.
    const CourseSizes sizes{
        window_->sizeHint(), window_->courseView().sizeHint(),
        QSize(static_cast<int>(std::ceil(course.width() * LeastPixelsPerCentimetre)),
              static_cast<int>(std::ceil(course.height() * LeastPixelsPerCentimetre)))
            .expandedTo(window_->courseView().minimumSize()),
        window_->minimumSizeHint()};
    const PairPlace place = planCoursePair(screen->availableGeometry(), game.frameGeometry(),
                                           frameMargins(game), sizes);
    game.move(place.game.topLeft());
    // resize takes the size without the frame, while move takes the frame's corner, hence the two
    // different rectangles.
    window_->resize(place.courseClient);
    window_->move(place.course.topLeft());
}

void CourseWindowHost::brickOpened(sim::Simulator& simulator) {
    // Only borrowed: the pointer is dropped again in brickClosed, which must come before the
    // simulator goes away.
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
    // Null until model has first run; after that the stick belongs to the window, so the caller
    // must not delete it.
    return window_ ? &window_->stick() : nullptr;
}

} // namespace stiromat
