// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick-sim/BrickSimOptions.h"

#include <stdexcept>

namespace stiromat::brick_sim {

// Declares the options, lets the command line parse them, then copies the results into a
// BrickSimOptions whose defaults stand for whatever was not given. Every way of not serving ends
// in exit being filled: help, the version, a parse error or one of the checks made here. Callers
// must look at exit before the other fields, which may be only partly set.
BrickSimOptions BrickSimOptions::read(const QStringList& arguments) {
    cli::CommandLine line(
        QStringLiteral("brick-sim"),
        QStringLiteral("Serves the simulated model on its course as a brick that the game "
                       "drives over TCP or a pseudo-terminal, with the course window beside "
                       "it; with --board, the brick firmware on an emulated Arduino Uno "
                       "drives the model."));
    line.addOption(QCommandLineOption(
        QStringLiteral("listen"),
        QStringLiteral("Serve over TCP at [HOST:]PORT (the default: 127.0.0.1:5055; a PORT "
                       "alone means loopback, port 0 any free one). Another address than "
                       "loopback lets anyone who can reach it drive the model."),
        QStringLiteral("ADDRESS")));
    line.addOption(QCommandLineOption(
        QStringLiteral("pty"),
        QStringLiteral("Serve over a new pseudo-terminal instead, and print its device path.")));
    line.addOption(QCommandLineOption(
        QStringLiteral("board"),
        QStringLiteral("Run the Uno firmware image FILE (Intel HEX) on an emulated "
                       "ATmega328P whose pins drive the model; each client resets it."),
        QStringLiteral("FILE")));
    line.addOption(QCommandLineOption(
        QStringLiteral("course"),
        QStringLiteral("Drive the course drawn in PATH.png and PATH.txt, or a sample course "
                       "by its name."),
        QStringLiteral("PATH")));
    line.addOption(QCommandLineOption(
        QStringLiteral("headless"), QStringLiteral("Show no course window and need no display.")));
    line.addOption(QCommandLineOption(
        QStringLiteral("verbose"),
        QStringLiteral("Log each request to standard error; with --board, each line either "
                       "way and each change of an output, with the emulated time.")));
    line.addVariable(QStringLiteral("STIROMAT_COURSE"),
                     QStringLiteral("The course when --course is not given."));
    line.addVariable(QStringLiteral("DISPLAY"),
                     QStringLiteral("The X display for the course window (or WAYLAND_DISPLAY, "
                                    "or QT_QPA_PLATFORM); without one, serve --headless."));

    BrickSimOptions options;
    // The assignment is intended: a filled exit ends the reading here, with all other fields at
    // their defaults.
    if ((options.exit = line.parse(arguments)))
        return options;
    options.pty = line.isSet(QStringLiteral("pty"));
    options.course = line.value(QStringLiteral("course")).toStdString();
    options.headless = line.isSet(QStringLiteral("headless"));
    options.verbose = line.isSet(QStringLiteral("verbose"));
    // Asking isSet first keeps a missing --board, which leaves the optional empty, apart from one
    // given with an empty value, which is a mistake.
    if (line.isSet(QStringLiteral("board"))) {
        options.board = line.value(QStringLiteral("board")).toStdString();
        if (options.board->empty()) {
            options.exit = line.mistake(QStringLiteral("--board needs a firmware image"));
            return options;
        }
    }
    if (line.isSet(QStringLiteral("listen"))) {
        // The conflict is looked for only when --listen was really given, since options.listen
        // holds a default address even with --pty alone.
        if (options.pty) {
            options.exit =
                line.mistake(QStringLiteral("--pty and --listen cannot be used together"));
            return options;
        }
        try {
            options.listen =
                peer::parseListenAddress(line.value(QStringLiteral("listen")).toStdString());
        } catch (const std::invalid_argument& bad) {
            options.exit = line.mistake(QString::fromStdString(bad.what()));
        }
    }
    return options;
}

} // namespace stiromat::brick_sim
