// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/StickWindow.h"

#include "course-window/StickView.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace stiromat::course_window {

StickWindow::StickWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle("Stiromat-Orn stick");
    setFocusPolicy(Qt::StrongFocus);
    auto* hint = new QLabel("No joystick answers, so this stick steers: drag the knob, or click "
                            "here and hold the arrow keys. A joystick plugged in takes over.");
    hint->setWordWrap(true);
    view_ = new StickView(stick_);
    auto* column = new QVBoxLayout(this);
    column->addWidget(hint);
    column->addWidget(view_, 1, Qt::AlignHCenter);
    // Narrow enough to stand beside the game window on a small screen.
    setFixedWidth(200);
}

StickWindow::~StickWindow() = default;

void StickWindow::hideEvent(QHideEvent*) {
    // A closed window leaves the model standing.
    view_->releaseAll();
}

void StickWindow::focusOutEvent(QFocusEvent*) {
    // A key let go in another window never reaches this one.
    view_->releaseAll();
}

void StickWindow::keyPressEvent(QKeyEvent* event) {
    if (!view_->arrowKey(*event, true))
        QWidget::keyPressEvent(event);
}

void StickWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!view_->arrowKey(*event, false))
        QWidget::keyReleaseEvent(event);
}

} // namespace stiromat::course_window
