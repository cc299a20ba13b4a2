// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/Course.h"

#include <QPixmap>
#include <QWidget>

namespace stiromat::sim {
class World;
} // namespace stiromat::sim

namespace stiromat::course_window {

// Draws the course and the model on it: the floor, the start and the
// finish gate from a cached picture, then the model with its heading, its
// wheels' state, its lamp and the light sensor's spot. When to draw is the
// course window's.
class CourseView : public QWidget {
public:
    explicit CourseView(const sim::World& world, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QPointF toScreen(sim::Point point) const;
    // Centimetres of floor to a pixel of the view.
    double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawFloor();

    const sim::World& world_;
    QPixmap floor_;
    double scale_ = 1;
    QPointF origin_;
};

} // namespace stiromat::course_window
