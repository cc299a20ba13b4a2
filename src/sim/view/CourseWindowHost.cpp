#include "sim/view/CourseWindowHost.h"

#include "platform/link/SimulatorConnection.h"
#include "sim/World.h"
#include "sim/view/CourseWindow.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <random>

namespace stiromat::sim {

CourseWindowHost::CourseWindowHost(CourseChoice choice, std::function<void(int)> sound)
    : choice_(std::move(choice)), sound_(std::move(sound)) {}

CourseWindowHost::~CourseWindowHost() = default;

std::shared_ptr<BrickModel> CourseWindowHost::model() {
    if (!world_) {
        world_ = std::make_shared<World>(choice_.course, std::random_device()());
        world_->setSoundHook(sound_);
        window_ = std::make_unique<CourseWindow>(*world_, link::steadyMilliseconds);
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
    // On a small screen the window shrinks into the room beside the game
    // window, keeping the course's shape, or overlaps it rather than leave
    // the screen.
    const QRect screen = neighbour.screen()->availableGeometry();
    QSize size = window_->sizeHint().boundedTo(screen.size());
    QPoint at = neighbour.frameGeometry().topRight() + QPoint(8, 0);
    const int room = screen.right() - at.x();
    if (room >= window_->minimumSizeHint().width() && room < size.width()) {
        // Narrower, and as much lower, so that the course keeps its shape.
        size.setHeight(
            std::max(window_->minimumSizeHint().height(), size.height() * room / size.width()));
        size.setWidth(room);
    } else
        at.setX(screen.right() - size.width());
    at.setY(
        std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - size.height())));
    window_->resize(size);
    window_->move(at);
}

void CourseWindowHost::brickOpened(Simulator& simulator) {
    simulator_ = &simulator;
    if (window_)
        window_->setSimulator(&simulator);
}

void CourseWindowHost::brickClosed(Simulator& simulator) {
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

} // namespace stiromat::sim
