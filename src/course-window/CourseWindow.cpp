// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/CourseWindow.h"

#include "course-window/CourseView.h"
#include "course-window/StickView.h"
#include "sim/Simulator.h"
#include "sim/World.h"

#include <QAbstractEventDispatcher>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace stiromat::course_window {

namespace {

// Ties the simulated brick's time to a timer and keeps the labels and the course view in step with
// it. Each frame passes the clock's reading to the simulator, or straight to the world when there
// is none, then compares the world's change count and a BrickState snapshot with what was last
// shown, and repaints or rewrites only on a difference. Enough frames without one stop the timer;
// wakeOnChange, a show event or a direct call of frame can start it again. Key events go to the
// stick view where there is one.
QString outputText(int index, const sim::Output& output) {
    static const char* const names[] = {"A (right wheel)", "B (left wheel)", "C (lamp)"};
    QString text = QString(names[index]) + ": " + (output.on ? "on" : "off");
    if (index < 2)
        text += output.forward ? ", forwards" : ", backwards";
    return text;
}

} // namespace

// Each field has to be compared here: one left out could change without the panel being rewritten.
bool CourseWindow::BrickState::same(const BrickState& other) const {
    return outputs == other.outputs && linked == other.linked && polls == other.polls &&
           watchdogStopped == other.watchdogStopped;
}

CourseWindow::CourseWindow(sim::World& world, Clock clock, Stick stick, QWidget* parent)
    : QWidget(parent), world_(world), clock_(std::move(clock)) {
    setWindowTitle("Stiromat-Orn course");
    setFocusPolicy(Qt::StrongFocus);

    problem_ = new QLabel;
    problem_->setWordWrap(true);
    problem_->setStyleSheet("color: #b00000");
    problem_->hide();
    courseView_ = new CourseView(world_);

    auto* panel = new QVBoxLayout;
    for (QLabel*& label : outputLabels_) {
        label = new QLabel;
        panel->addWidget(label);
    }
    pollLabel_ = new QLabel;
    watchdogLabel_ = new QLabel;
    panel->addWidget(pollLabel_);
    panel->addWidget(watchdogLabel_);
    panel->addStretch();
    if (stick == Stick::Offered) {
        stickView_ = new StickView(stick_);
        panel->addWidget(stickView_, 0, Qt::AlignHCenter);
    }
    auto* toStart = new QPushButton("Naar start");
    // The arrow keys stay with the window this way; a click that took the focus would also make
    // focusOutEvent let go of the stick.
    toStart->setFocusPolicy(Qt::NoFocus);
    connect(toStart, &QPushButton::clicked, this, [this] {
        world_.placeAtStart();
        frame();
    });
    panel->addWidget(toStart);

    auto* row = new QHBoxLayout;
    row->addWidget(courseView_, 1);
    row->addLayout(panel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(problem_);
    column->addLayout(row, 1);

    // Fills the labels from the default state, so that text and shownState_ agree before the first
    // frame compares them.
    showBrickState(shownState_);
    frameTimer_.setObjectName("frameTimer");
    frameTimer_.setInterval(FrameInterval);
    connect(&frameTimer_, &QTimer::timeout, this, &CourseWindow::frame);
    // Requests reach the brick on this thread, from the game's own link or
    // from brick-sim's clients, and each leaves the event loop idle after.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &CourseWindow::wakeOnChange);
}

CourseWindow::~CourseWindow() = default;

void CourseWindow::setSimulator(sim::Simulator* simulator) {
    simulator_ = simulator;
    // Run at once, since the timer may be resting when a link opens or closes.
    frame();
}

void CourseWindow::setDriver(const QString& driver) {
    driver_ = driver;
    // driver_ is no part of BrickState, so frame would not notice a new text; the labels are
    // written directly instead.
    showBrickState(brickState());
}

void CourseWindow::setProblem(const QString& problem) {
    problem_->setText(problem);
    problem_->setVisible(!problem.isEmpty());
}

// Read back from the labels, so it tells what was last written there. The last of its five lines
// is empty while no simulator is set.
QString CourseWindow::statusText() const {
    QStringList lines;
    for (const QLabel* label : outputLabels_)
        lines << label->text();
    lines << pollLabel_->text() << watchdogLabel_->text();
    return lines.join('\n');
}

void CourseWindow::frame() {
    // The brick's own clock runs its watchdog, so time passes through it
    // when a link is open.
    if (simulator_)
        simulator_->advanceTo(clock_());
    else
        world_.advanceTo(clock_());
    bool changed = false;
    if (world_.changes() != shownChanges_) {
        shownChanges_ = world_.changes();
        courseView_->update();
        changed = true;
    }
    const BrickState state = brickState();
    if (!state.same(shownState_)) {
        showBrickState(state);
        changed = true;
    }
    // Thirty frames in a row with nothing new, at 33 ms each, make 990 ms before the rest. A
    // change, an output that is on or a model at the finish sets the count back to 0.
    unchangedFrames_ = changed || waitsOnTime() ? 0 : unchangedFrames_ + 1;
    if (unchangedFrames_ >= FramesBeforeRest)
        frameTimer_.stop();
    else if (isVisible() && !frameTimer_.isActive())
        frameTimer_.start();
}

bool CourseWindow::waitsOnTime() const {
    const sim::Outputs& outputs = world_.outputs();
    return std::any_of(outputs.begin(), outputs.end(), [](const sim::Output& o) { return o.on; }) ||
           world_.atFinish();
}

void CourseWindow::wakeOnChange() {
    if (frameTimer_.isActive() || !isVisible())
        return;
    // The event loop goes idle often, so frame runs only on a difference. It records what it
    // shows, which keeps the next idle moment from waking the window for the same change.
    if (world_.changes() != shownChanges_ || !brickState().same(shownState_)) {
        // Needed when the time that passes in this frame undoes the difference: the old count,
        // already at its limit, would keep the timer stopped.
        unchangedFrames_ = 0;
        frame();
    }
}

CourseWindow::BrickState CourseWindow::brickState() const {
    BrickState state;
    // The model's outputs are the brick's, whatever brick drives it.
    state.outputs = world_.outputs();
    // Without a simulator linked stays false and the polls stay 0, so two such snapshots can
    // differ in their outputs alone.
    if (!simulator_)
        return state;
    state.linked = true;
    for (int input = 0; input < 3; ++input)
        state.polls[static_cast<std::size_t>(input)] = simulator_->lastPoll(input);
    state.watchdogStopped = simulator_->watchdogStopped();
    return state;
}

void CourseWindow::showBrickState(const BrickState& state) {
    // Recorded before the early return below, so that frame compares against the labels' state on
    // both paths.
    shownState_ = state;
    for (int i = 0; i < 3; ++i)
        outputLabels_[static_cast<std::size_t>(i)]->setText(
            outputText(i, state.outputs[static_cast<std::size_t>(i)]));
    if (!state.linked) {
        pollLabel_->setText(driver_.isEmpty() ? QString("No link to the brick") : driver_);
        watchdogLabel_->clear();
        return;
    }
    pollLabel_->setText(QString("Last polls: 0: %1  1: %2  2: %3")
                            .arg(state.polls[0])
                            .arg(state.polls[1])
                            .arg(state.polls[2]));
    watchdogLabel_->setText(state.watchdogStopped ? "Watchdog stopped the motors"
                                                  : "Watchdog: running");
}

void CourseWindow::showEvent(QShowEvent*) {
    // A window shown again gets its full run of frames before it may rest.
    unchangedFrames_ = 0;
    frame();
}

void CourseWindow::hideEvent(QHideEvent*) {
    // A closed window leaves the stick at rest and costs nothing.
    frameTimer_.stop();
    if (stickView_)
        stickView_->releaseAll();
}

void CourseWindow::focusOutEvent(QFocusEvent*) {
    // A key let go in another window never reaches this one.
    if (stickView_)
        stickView_->releaseAll();
}

// An arrow key the stick takes stops here. Other keys, and all keys when there is no stick view,
// go to the base class, which lets a parent have them.
void CourseWindow::keyPressEvent(QKeyEvent* event) {
    if (!stickView_ || !stickView_->arrowKey(*event, true))
        QWidget::keyPressEvent(event);
}

void CourseWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!stickView_ || !stickView_->arrowKey(*event, false))
        QWidget::keyReleaseEvent(event);
}

} // namespace stiromat::course_window
