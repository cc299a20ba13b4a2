// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"
#include "course-window/CourseFile.h"
#include "link/SimulatorHost.h"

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

// Gives the "sim" port its world and shows it: the first link makes the
// World on the chosen course and opens the course window next to the game
// window; later links reuse both and bring a closed window back. What the
// window shows and does is the window's.
class CourseWindowHost : public link::SimulatorHost {
public:
    CourseWindowHost(sim::CourseChoice choice, std::function<void(int)> sound);
    ~CourseWindowHost() override;

    // The window the course window opens beside.
    void setNeighbour(QWidget* neighbour) { neighbour_ = neighbour; }

    std::shared_ptr<sim::BrickModel> model() override;
    void brickOpened(sim::Simulator& simulator) override;
    void brickClosed(sim::Simulator& simulator) override;

    // The on-screen stick, once the course window exists.
    JoystickInterface* stick();

    // Where the course window goes on a screen beside the game window's frame.
    static QRect placeBeside(const QRect& screen, const QRect& neighbour, QSize hint, QSize least);

private:
    void placeBeside(const QWidget& neighbour);

    sim::CourseChoice choice_;
    std::function<void(int)> sound_;
    QPointer<QWidget> neighbour_;
    std::shared_ptr<sim::World> world_;
    std::unique_ptr<sim::CourseWindow> window_;
    sim::Simulator* simulator_ = nullptr;
};

} // namespace stiromat
