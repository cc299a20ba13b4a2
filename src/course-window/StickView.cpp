// SPDX-License-Identifier: GPL-3.0-or-later
#include "course-window/StickView.h"

#include "sim/OnScreenStick.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace stiromat::course_window {

namespace {

// Shows the stick as a knob in a ring and turns mouse drags and arrow keys into calls on it. The
// position lives in the stick alone; the view repaints after the calls it makes. Drawing turns an
// axis into a share of the knob's travel: 0 gives -1, Centre gives 0 and Stop gives 1, each side
// with its own divisor because the two ranges need not be equal. dragTo goes the other way, from
// pixels to shares.
double share(std::uint32_t axis) {
    const double offset = double(axis) - JoystickReading::Centre;
    return offset / (offset < 0 ? JoystickReading::Centre
                                : sim::OnScreenStick::Stop - JoystickReading::Centre);
}

} // namespace

StickView::StickView(sim::OnScreenStick& stick, QWidget* parent) : QWidget(parent), stick_(stick) {
    setObjectName("stickView");
    setMinimumSize(100, 100);
    setCursor(Qt::OpenHandCursor);
    setToolTip("Drag the knob or use the arrow keys");
}

// The 14 pixels leave room for the ring, drawn 12 beyond the knob's path: a 140 by 140 view gives
// a travel of 56 and a ring of radius 68.
double StickView::travel() const {
    return std::min(width(), height()) / 2.0 - 14;
}

void StickView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect().center();
    const double r = travel();
    painter.setPen(QPen(QColor(120, 120, 120), 2));
    painter.setBrush(QColor(235, 235, 235));
    painter.drawEllipse(centre, r + 12, r + 12);
    painter.drawLine(centre - QPointF(r, 0), centre + QPointF(r, 0));
    painter.drawLine(centre - QPointF(0, r), centre + QPointF(0, r));
    const JoystickReading position = stick_.position();
    const QPointF knob = centre + QPointF(share(position.x) * r, share(position.y) * r);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(knob, 11, 11);
}

void StickView::dragTo(QPointF position) {
    const QPointF offset = position - QPointF(rect().center());
    // With a travel of 56, a point 28 pixels right of the centre gives 0.5; one beyond the ring
    // gives more than 1 and is passed on so. The lower bound keeps the divisor above zero in a
    // tiny view.
    const double r = std::max(1.0, travel());
    stick_.dragTo(offset.x() / r, offset.y() / r);
    update();
}

void StickView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::ClosedHandCursor);
    dragTo(event->position());
}

void StickView::mouseMoveEvent(QMouseEvent* event) {
    // A move event carries no button of its own, so the held ones are asked.
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position());
}

bool StickView::arrowKey(const QKeyEvent& event, bool down) {
    sim::OnScreenStick::Key key{};
    switch (event.key()) {
    case Qt::Key_Left:
        key = sim::OnScreenStick::Key::Left;
        break;
    case Qt::Key_Right:
        key = sim::OnScreenStick::Key::Right;
        break;
    case Qt::Key_Up:
        key = sim::OnScreenStick::Key::Up;
        break;
    case Qt::Key_Down:
        key = sim::OnScreenStick::Key::Down;
        break;
    default:
        return false;
    }
    // Repeats leave the stick alone but still count as taken, so the caller does not pass them on.
    if (!event.isAutoRepeat()) {
        stick_.setKey(key, down);
        update();
    }
    return true;
}

void StickView::releaseAll() {
    stick_.releaseAll();
    update();
}

void StickView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setCursor(Qt::OpenHandCursor);
    stick_.release();
    update();
}

} // namespace stiromat::course_window
