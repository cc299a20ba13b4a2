// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"
#include "course-window/CourseFile.h"
#include "link/SimulatorHost.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace stiromat {

namespace course_window {
class CourseWindow;
} // namespace course_window
namespace sim {
class World;
} // namespace sim

// Gives the "sim" port its world and shows it: the first link chooses the
// course (no other port pays for that), makes the World on it and opens the
// course window, placing it and the game window side by side; later links
// reuse both and bring a closed window back. The course window never keeps
// the program running: closing the game window ends it. What the window
// shows and does is the window's.
class CourseWindowHost : public link::SimulatorHost {
public:
    // The least playable course: half a pixel for each centimetre of floor,
    // where the model and the track are still a dozen pixels across.
    static constexpr double LeastPixelsPerCentimetre = 0.5;

    CourseWindowHost(std::function<course_window::CourseChoice()> chooseCourse,
                     std::function<void(int)> sound);
    ~CourseWindowHost() override;

    // The game window: the course window opens beside it, and it moves to
    // make room.
    void setNeighbour(QWidget* neighbour) { neighbour_ = neighbour; }

    std::shared_ptr<sim::BrickModel> model() override;
    void brickOpened(sim::Simulator& simulator) override;
    void brickClosed(sim::Simulator& simulator) override;

    // The on-screen stick, once the course window exists.
    JoystickInterface* stick();

private:
    // Moves the game window and the course window where planCoursePair puts
    // them on the game window's screen.
    void placeBesideGame(QWidget& game);

    std::function<course_window::CourseChoice()> chooseCourse_;
    std::function<void(int)> sound_;
    QPointer<QWidget> neighbour_;
    std::shared_ptr<sim::World> world_;
    std::unique_ptr<course_window::CourseWindow> window_;
    sim::Simulator* simulator_ = nullptr;
    bool placed_ = false;
};

} // namespace stiromat
