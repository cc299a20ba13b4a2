// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/OnScreenStick.h"

#include <QWidget>

namespace stiromat::course_window {

class StickView;

// The on-screen stick in a small window of its own, for a game whose brick
// has no course window to carry one: the knob to drag, the arrow keys while
// the window has the focus, and a line saying so. Hidden or left for
// another window, it lets go of the stick. When to show it, and whether a
// hardware stick is read instead, is the program's.
class StickWindow : public QWidget {
public:
    explicit StickWindow(QWidget* parent = nullptr);
    ~StickWindow() override;

    sim::OnScreenStick& stick() { return stick_; }

protected:
    void hideEvent(QHideEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    sim::OnScreenStick stick_;
    StickView* view_ = nullptr;
};

} // namespace stiromat::course_window
