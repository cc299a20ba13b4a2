// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick-sim/WindowedLoop.h"

#include "brick-sim/ServiceNotifier.h"
#include "course-window/CourseWindow.h"
#include "sim/SteadyClock.h"

#include <QApplication>

namespace stiromat::sim {

int serveWithWindow(Service& service, World& world, Simulator* simulator,
                    const std::string& problem, const std::string& driver) {
    // The game steers the model over the link; a stick here would steer
    // nothing.
    CourseWindow window(world, steadyMilliseconds, CourseWindow::Stick::None);
    window.setSimulator(simulator);
    window.setDriver(QString::fromStdString(driver));
    window.setProblem(QString::fromStdString(problem));
    ServiceNotifier notifier(service);
    // The window is the program's only one: closing it ends the loop.
    QApplication::setQuitOnLastWindowClosed(true);
    window.show();
    return QApplication::exec();
}

} // namespace stiromat::sim
