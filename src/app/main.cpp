#include "app/Failure.h"
#include "app/Form.h"
#include "app/MainWindow.h"
#include "app/QtMessageBox.h"
#include "app/Texts.h"
#include "platform/DesktopHelp.h"
#include "platform/LocalClock.h"
#include "platform/link/BrickLibraryFactory.h"

#ifdef _WIN32
#include "platform/WinmmJoystick.h"
#else
#include "platform/SdlJoystick.h"
#endif

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(stiromat::Texts::BoxTitle);

    stiromat::QtMessageBox messageBox;
    stiromat::DesktopHelp help = stiromat::DesktopHelp::forDesktop(nullptr);
    stiromat::LocalClock clock;
#ifdef _WIN32
    stiromat::WinmmJoystick joystick;
#else
    stiromat::SdlJoystick joystick;
#endif

    stiromat::Form form({stiromat::link::makeBrickLibrary, messageBox, help, clock, joystick});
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
    window.show();
    const int status = QApplication::exec();
    form.Terminate();
    return status;
}
