#pragma once

#include "platform/link/SimulatorHost.h"
#include "run/JoystickInterface.h"
#include "sim/view/CourseFile.h"

#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;

namespace stiromat::sim {

class CourseWindow;
class World;

// Gives the "sim" port its world and shows it: the first link makes the
// World on the chosen course and opens the course window next to the game
// window; later links reuse both and bring a closed window back. What the
// window shows and does is the window's.
class CourseWindowHost : public link::SimulatorHost {
public:
    CourseWindowHost(CourseChoice choice, std::function<void(int)> sound);
    ~CourseWindowHost() override;

    // The window the course window opens beside.
    void setNeighbour(QWidget* neighbour) { neighbour_ = neighbour; }

    std::shared_ptr<BrickModel> model() override;
    void brickOpened(Simulator& simulator) override;
    void brickClosed(Simulator& simulator) override;

    // The on-screen stick, once the course window exists.
    JoystickInterface* stick();

    // Where the course window goes on a screen beside the game window's frame.
    static QRect placeBeside(const QRect& screen, const QRect& neighbour, QSize hint, QSize least);

private:
    void placeBeside(const QWidget& neighbour);

    CourseChoice choice_;
    std::function<void(int)> sound_;
    QPointer<QWidget> neighbour_;
    std::shared_ptr<World> world_;
    std::unique_ptr<CourseWindow> window_;
    Simulator* simulator_ = nullptr;
};

} // namespace stiromat::sim
