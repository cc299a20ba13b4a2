// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GameOptions.h"

#include "cli/QtArguments.h"

namespace stiromat {

GameOptions GameOptions::read(const QStringList& arguments) {
    cli::CommandLine line(
        QStringLiteral("stiromat"),
        QStringLiteral("Stiromat-Orn: a player types a name and address, presses Start and "
                       "steers a motorised model with a joystick over a timed course. The "
                       "model is a brick on the port that TARN_PORT names, or the built-in "
                       "simulator with its course window."));
    line.addOption(QCommandLineOption(
        QStringLiteral("course"),
        QStringLiteral("The course the built-in simulator drives: the one drawn in PATH.png "
                       "and PATH.txt, or a sample course by its name."),
        QStringLiteral("PATH")));
    line.addVariable(QStringLiteral("TARN_PORT"),
                     QStringLiteral("The brick's port: sim (the default), tcp:HOST:PORT, "
                                    "serial:DEVICE[@BAUD] or firmata:DEVICE[@BAUD]."));
    line.addVariable(QStringLiteral("STIROMAT_COURSE"),
                     QStringLiteral("The course when --course is not given."));
    line.addNote(QStringLiteral("Qt's own options, such as -platform NAME, -display DISPLAY "
                                "and -style STYLE, are handed on to Qt."));

    const cli::SplitArguments split = cli::splitQtArguments(arguments);
    GameOptions options;
    options.qtArguments = split.qt;
    options.exit = line.parse(split.program);
    if (!options.exit)
        options.course = line.value(QStringLiteral("course")).toStdString();
    return options;
}

} // namespace stiromat
