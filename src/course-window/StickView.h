// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QKeyEvent;

namespace stiromat::sim {
class OnScreenStick;
} // namespace stiromat::sim

namespace stiromat::course_window {

// The on-screen stick's face: a ring with the knob where the stick stands;
// dragging the knob moves the stick and letting go returns it. The arrow
// keys reach the stick through the window that holds the view, which hands
// them to arrowKey.
class StickView : public QWidget {
public:
    explicit StickView(sim::OnScreenStick& stick, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {140, 140}; }

    // Holds or lets go of the stick's arrow key for an arrow key's event,
    // a held key's repeats left out; false for any other key.
    bool arrowKey(const QKeyEvent& event, bool down);
    // Lets go of everything, as when the view's window goes away.
    void releaseAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void dragTo(QPointF position);
    double travel() const;

    sim::OnScreenStick& stick_;
};

} // namespace stiromat::course_window
