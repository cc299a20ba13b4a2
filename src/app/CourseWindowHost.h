// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"
#include "course-window/CourseFile.h"
#include "link/SimulatorHost.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

namespace stiromat {

namespace sim {
class CourseWindow;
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
    // Pixels between the two windows.
    static constexpr int Gap = 8;

    // The course window's sizes that its placement needs: the window at its
    // preferred size, the course view within it at that size (the part that
    // grows and shrinks, keeping the course's shape), the least course view
    // that is still playable, and the least window its other parts allow.
    struct CourseSizes {
        QSize preferred;
        QSize course;
        QSize leastCourse;
        QSize minimum;
    };
    // Where the pair goes: the game window's frame and the course window's
    // frame, and the course window's size within its frame.
    struct PairPlace {
        QRect game;
        QRect course;
        QSize courseClient;
    };

    CourseWindowHost(std::function<sim::CourseChoice()> chooseCourse,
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

    // Places the game window's frame and the course window on the screen's
    // free area, the pair centred: the course window beside the game window,
    // at its preferred size or shrunk keeping the course's shape; where not
    // even the least playable course fits beside, below it the same way; on
    // a screen too small for both, overlapping it. The course window's
    // frame is taken to be as thick as the game window's.
    static PairPlace placePair(const QRect& screen, const QRect& gameFrame, const QMargins& frame,
                               const CourseSizes& sizes);

private:
    void placePair(QWidget& neighbour);

    std::function<sim::CourseChoice()> chooseCourse_;
    std::function<void(int)> sound_;
    QPointer<QWidget> neighbour_;
    std::shared_ptr<sim::World> world_;
    std::unique_ptr<sim::CourseWindow> window_;
    sim::Simulator* simulator_ = nullptr;
    bool placed_ = false;
};

} // namespace stiromat
