// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/BrickModel.h"
#include "sim/OnScreenStick.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

class QLabel;

namespace stiromat::sim {
class Simulator;
class World;
} // namespace stiromat::sim

namespace stiromat::course_window {

class CourseView;
class StickView;

// The simulated brick's own window: the course with the model on it, each
// output's state, the last poll readings, whether the watchdog stopped the
// model, and the on-screen stick where the program beside it steers with
// one (brick-sim's window has none: the game steers, not brick-sim). About
// thirty times a second it lets the brick's time pass and redraws only what
// changed. At rest, when for a second nothing changed and nothing waits on
// the time, it stops looking until a request or a click changes what it
// shows; hidden, it does nothing.
class CourseWindow : public QWidget {
public:
    using Clock = std::function<std::chrono::milliseconds()>;
    static constexpr std::chrono::milliseconds FrameInterval{33};
    static constexpr int FramesBeforeRest = 30;

    // Whether the window carries the on-screen stick.
    enum class Stick { Offered, None };

    CourseWindow(sim::World& world, Clock clock, Stick stick = Stick::Offered,
                 QWidget* parent = nullptr);
    ~CourseWindow() override;

    // The brick whose outputs and polls show, or none while no link is open.
    void setSimulator(sim::Simulator* simulator);
    // What drives the model when no simulated brick does, such as an
    // emulated board; its outputs show all the same.
    void setDriver(const QString& driver);
    // A problem with the course the player chose, shown above the course.
    void setProblem(const QString& problem);

    // The on-screen stick; with Stick::None nothing moves it.
    sim::OnScreenStick& stick() { return stick_; }
    CourseView& courseView() { return *courseView_; }
    QString statusText() const;

    // One frame: the brick's time moves on and what changed is redrawn.
    void frame();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // What the panel shows, to tell whether it has to be written again.
    struct BrickState {
        bool linked = false;
        sim::Outputs outputs{};
        std::array<std::int32_t, 3> polls{};
        bool watchdogStopped = false;
        bool same(const BrickState& other) const;
    };
    BrickState brickState() const;
    // Whether the brick's time still matters: a model that moves, an output
    // the watchdog may stop, a model in the finish gate to be carried back.
    bool waitsOnTime() const;
    // Called whenever the event loop goes idle, so a change made by anyone
    // wakes a resting window.
    void wakeOnChange();
    void showBrickState(const BrickState& state);

    sim::World& world_;
    Clock clock_;
    sim::Simulator* simulator_ = nullptr;
    QString driver_;
    sim::OnScreenStick stick_;
    CourseView* courseView_ = nullptr;
    StickView* stickView_ = nullptr;
    QLabel* problem_ = nullptr;
    std::array<QLabel*, 3> outputLabels_{};
    QLabel* pollLabel_ = nullptr;
    QLabel* watchdogLabel_ = nullptr;
    QTimer frameTimer_{this};
    std::uint64_t shownChanges_ = 0;
    int unchangedFrames_ = 0;
    BrickState shownState_;
};

} // namespace stiromat::course_window
