#include "sim/brick-sim/WindowedLoop.h"

#include "sim/SteadyClock.h"
#include "sim/brick-sim/ServiceNotifier.h"
#include "sim/brick-sim/StreamServer.h"
#include "sim/view/CourseWindow.h"

#include <QApplication>

namespace stiromat::sim {

int serveWithWindow(Service& service, World& world, Simulator& simulator,
                    const std::string& problem) {
    CourseWindow window(world, steadyMilliseconds);
    window.setSimulator(&simulator);
    window.setProblem(QString::fromStdString(problem));
    ServiceNotifier notifier(service);
    // The window is the program's only one: closing it ends the loop.
    QApplication::setQuitOnLastWindowClosed(true);
    window.show();
    return QApplication::exec();
}

} // namespace stiromat::sim
