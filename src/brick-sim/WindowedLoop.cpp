// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick-sim/WindowedLoop.h"

#include "brick-sim/ServiceNotifier.h"
#include "course-window/CourseWindow.h"
#include "sim/SteadyClock.h"

#include <QApplication>

namespace stiromat::brick_sim {

int serveWithWindow(peer::Service& service, sim::World& world, sim::Simulator* simulator,
                    const std::string& problem, const std::string& driver) {
    // The game steers the model over the link; a stick here would steer
    // nothing.
    course_window::CourseWindow window(world, sim::steadyMilliseconds,
                                       course_window::CourseWindow::Stick::None);
    window.setSimulator(simulator);
    window.setDriver(QString::fromStdString(driver));
    window.setProblem(QString::fromStdString(problem));
    ServiceNotifier notifier(service);
    // The window is the program's only one: closing it ends the loop.
    QApplication::setQuitOnLastWindowClosed(true);
    window.show();
    return QApplication::exec();
}

} // namespace stiromat::brick_sim
