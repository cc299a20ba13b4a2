// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CourseWindowHost.h"

#include "course-window/CourseWindow.h"
#include "sim/SteadyClock.h"
#include "sim/World.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <random>

namespace stiromat {

CourseWindowHost::CourseWindowHost(sim::CourseChoice choice, std::function<void(int)> sound)
    : choice_(std::move(choice)), sound_(std::move(sound)) {}

CourseWindowHost::~CourseWindowHost() = default;

std::shared_ptr<sim::BrickModel> CourseWindowHost::model() {
    if (!world_) {
        world_ = std::make_shared<sim::World>(choice_.course, std::random_device()());
        world_->setSoundHook(sound_);
        window_ = std::make_unique<sim::CourseWindow>(*world_, sim::steadyMilliseconds);
        window_->setProblem(QString::fromStdString(choice_.problem));
    }
    if (!window_->isVisible()) {
        if (neighbour_)
            placeBeside(*neighbour_);
        window_->show();
    }
    return world_;
}

void CourseWindowHost::placeBeside(const QWidget& neighbour) {
    const QRect place =
        placeBeside(neighbour.screen()->availableGeometry(), neighbour.frameGeometry(),
                    window_->sizeHint(), window_->minimumSizeHint());
    window_->resize(place.size());
    window_->move(place.topLeft());
}

QRect CourseWindowHost::placeBeside(const QRect& screen, const QRect& neighbour, QSize hint,
                                    QSize least) {
    // On a small screen the window shrinks into the room beside the game
    // window, keeping the course's shape, or overlaps it rather than leave
    // the screen.
    QSize size = hint.boundedTo(screen.size());
    QPoint at = neighbour.topRight() + QPoint(8, 0);
    const int room = screen.left() + screen.width() - at.x();
    if (room < least.width()) {
        at.setX(screen.left() + screen.width() - size.width());
    } else if (room < size.width()) {
        // Narrower, and as much lower, so that the course keeps its shape.
        size.setHeight(std::max(least.height(), size.height() * room / size.width()));
        size.setWidth(room);
    }
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.top() + screen.height() - size.height())));
    return {at, size};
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
