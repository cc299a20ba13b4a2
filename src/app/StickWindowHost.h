// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JoystickInterface.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace stiromat {

namespace course_window {
class StickWindow;
} // namespace course_window

// Offers the on-screen stick in a window of its own, on the ports whose
// brick has no course window to carry one. The window opens the first time
// the stick is asked for, beside the game window, which stays where it is;
// closed, it comes back where the player left it the next time the stick is
// asked for. It never keeps the program running and never takes the focus
// from the game window as it opens. What the window shows and does is the
// window's; when to ask is the stick choice's.
class StickWindowHost {
public:
    StickWindowHost();
    ~StickWindowHost();
    StickWindowHost(const StickWindowHost&) = delete;
    StickWindowHost& operator=(const StickWindowHost&) = delete;

    // The game window, which the stick window opens beside.
    void setNeighbour(QWidget* neighbour) { neighbour_ = neighbour; }

    // The on-screen stick, its window shown.
    JoystickInterface* stick();

private:
    // Moves the stick window where planWindowBesideGame puts it on the game
    // window's screen.
    void placeBesideGame(QWidget& game);

    QPointer<QWidget> neighbour_;
    std::unique_ptr<course_window::StickWindow> window_;
    bool placed_ = false;
};

} // namespace stiromat
