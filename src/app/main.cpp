// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CourseWindowHost.h"
#include "app/EventRecordHost.h"
#include "app/GameOptions.h"
#ifndef _WIN32
#include "app/QuitOnSignal.h"
#endif
#include "app/StationHost.h"
#include "app/StickChoice.h"
#include "app/StickWindowHost.h"
#include "base/Failure.h"
#include "base/Texts.h"
#include "cli/Display.h"
#include "course-window/CourseFile.h"
#include "form/Form.h"
#include "language/Catalogue.h"
#include "link/BrickLibraryFactory.h"
#include "platform/DesktopHelp.h"
#include "platform/LocalClock.h"
#include "window/MainWindow.h"
#include "window/QtMessageBox.h"

#ifdef _WIN32
#include "platform/WinmmJoystick.h"
#else
#include "platform/SdlJoystick.h"
#endif

#include <QApplication>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <cstdio>

namespace {

// The course the "sim" port drives, as the command line or the environment
// named it; a course that cannot be used is said. The files are only read.
stiromat::course_window::CourseChoice simulatorCourse(const std::string& path) {
    stiromat::course_window::CourseChoice choice = stiromat::course_window::chooseCourse(path);
    if (!choice.problem.empty())
        std::fprintf(stderr, "stiromat: %s\n", choice.problem.c_str());
    return choice;
}

} // namespace

int main(int argc, char* argv[]) {
    stiromat::language::speakSystemLanguage();
    const stiromat::GameOptions options = stiromat::GameOptions::read(
        stiromat::cli::argumentsOf(argc, argv), QProcessEnvironment::systemEnvironment(),
        QSysInfo::machineHostName());
    stiromat::stations::dropPasswordVariable();
    if (options.exit)
        return stiromat::cli::finish(*options.exit);
    if (!stiromat::cli::displayAvailable(options.qtArguments)) {
        std::fprintf(stderr, "stiromat: %s\n",
                     qPrintable(stiromat::language::translate(
                         "Game", "no display to show the game on (neither DISPLAY nor "
                                 "WAYLAND_DISPLAY is set)")));
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(stiromat::Texts::BoxTitle);
#ifndef _WIN32
    const stiromat::QuitOnSignal quitOnSignal;
#endif

    stiromat::EventRecordHost event;
    if (!event.open(options.event))
        return 1;
#ifndef _WIN32
    // Asked to end while the record's question was open: nothing ran yet.
    if (quitOnSignal.asked())
        return 0;
#endif

    stiromat::StationHost station;
    station.open(options, event.record());

    stiromat::QtMessageBox messageBox;
    stiromat::DesktopHelp help = stiromat::DesktopHelp::forDesktop(nullptr);
    stiromat::LocalClock clock;
#ifdef _WIN32
    stiromat::WinmmJoystick hardware;
#else
    stiromat::SdlJoystick hardware;
#endif

    stiromat::CourseWindowHost courseHost([&options] { return simulatorCourse(options.course); },
                                          [](int) { QApplication::beep(); });
    stiromat::StickWindowHost stickHost;
    // The "sim" port's course window carries the on-screen stick; every
    // other port offers it in a window of its own.
    stiromat::StickChoice joystick(hardware, [&courseHost, &stickHost] {
        stiromat::JoystickInterface* stick = courseHost.stick();
        return stick ? stick : stickHost.stick();
    });

    stiromat::Form form({[&courseHost] { return stiromat::link::makeBrickLibrary(courseHost); },
                         messageBox, help, clock, joystick, station.record()});
    try {
        form.Load();
    } catch (const stiromat::Failure& failure) {
        QMessageBox::critical(
            nullptr, stiromat::Texts::BoxTitle,
            QApplication::translate("Game", "The brick-control library cannot be loaded: %1")
                .arg(QString::fromStdString(failure.description())));
        return 1;
    }

    stiromat::MainWindow window(form);
    messageBox.setParent(&window);
    courseHost.setNeighbour(&window);
    stickHost.setNeighbour(&window);
    window.show();
    // Once start-up has run, a first look for a stick where no course window
    // offers one, so that a player without one finds the on-screen stick
    // before the run.
    QMetaObject::invokeMethod(
        &window,
        [&courseHost, &joystick] {
            if (!courseHost.stick())
                joystick.read();
        },
        Qt::QueuedConnection);
    event.saveWaitingRunsOf(form);
    station.attach(form);
    const int status = QApplication::exec();
    form.Terminate();
    // Once the brick is let go: the last try may wait for the record's lock.
    event.rescueWaitingRuns();
    return status;
}
