#include "app/Failure.h"
#include "app/Form.h"
#include "app/MainWindow.h"
#include "app/QtMessageBox.h"
#include "app/Texts.h"
#include "platform/DesktopHelp.h"
#include "platform/LocalClock.h"
#include "platform/link/BrickLibraryFactory.h"
#include "sim/JoystickChoice.h"
#include "sim/view/CourseFile.h"
#include "sim/view/CourseWindowHost.h"

#ifdef _WIN32
#include "platform/WinmmJoystick.h"
#else
#include "platform/SdlJoystick.h"
#endif

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

// The course the "sim" port drives: "--course FILE" on the command line,
// else STIROMAT_COURSE, else the built-in one. The files are only read.
stiromat::sim::CourseChoice chooseCourse(const QStringList& arguments) {
    QString path;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--course" && i + 1 < arguments.size())
            path = arguments[++i];
        else if (arguments[i].startsWith("--course="))
            path = arguments[i].mid(9);
    }
    if (path.isEmpty())
        path = qEnvironmentVariable("STIROMAT_COURSE");
    if (path.isEmpty())
        return {stiromat::sim::Course::makeDefault(), {}};
    stiromat::sim::CourseChoice choice = stiromat::sim::loadCourse(path.toStdString());
    if (!choice.problem.empty())
        std::fprintf(stderr, "stiromat: %s\n", choice.problem.c_str());
    return choice;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(stiromat::Texts::BoxTitle);

    stiromat::QtMessageBox messageBox;
    stiromat::DesktopHelp help = stiromat::DesktopHelp::forDesktop(nullptr);
    stiromat::LocalClock clock;
#ifdef _WIN32
    stiromat::WinmmJoystick hardware;
    // That driver cannot tell whether a stick is there; without one its
    // reading stays at zero.
    const auto hardwareAttached = [&hardware] {
        stiromat::JoystickReading reading;
        hardware.read(reading);
        return reading.x != 0 || reading.y != 0;
    };
#else
    stiromat::SdlJoystick hardware;
    const auto hardwareAttached = [&hardware] { return hardware.attached(); };
#endif

    stiromat::sim::CourseWindowHost courseHost(chooseCourse(QApplication::arguments()),
                                               [](int) { QApplication::beep(); });
    stiromat::sim::JoystickChoice joystick(hardware, hardwareAttached,
                                           [&courseHost] { return courseHost.stick(); });

    stiromat::Form form({[&courseHost] { return stiromat::link::makeBrickLibrary(courseHost); },
                         messageBox, help, clock, joystick});
    try {
        form.Load();
    } catch (const stiromat::Failure& failure) {
        QMessageBox::critical(nullptr, stiromat::Texts::BoxTitle,
                              QString::fromStdString("The brick-control library cannot be "
                                                     "loaded: " +
                                                     failure.description()));
        return 1;
    }

    stiromat::MainWindow window(form);
    messageBox.setParent(&window);
    courseHost.setNeighbour(&window);
    window.show();
    const int status = QApplication::exec();
    form.Terminate();
    return status;
}
