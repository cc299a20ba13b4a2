// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/EventOptions.h"
#include "cli/CommandLine.h"
#include "stations/BrokerOptions.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <optional>
#include <string>

namespace stiromat {

// The game's command line: --course PATH, the course the built-in simulator
// drives; --event PATH and --station NAME, the event record and this
// computer's name in it; --broker URL and its companions, the event's
// broker that finished runs go to; Qt's own options, handed on to Qt; --help, --version and
// mistakes answered as every program of the package answers them. Read before the application
// object exists, so that none of it needs a display. Whether the course can be used is found out
// when the simulator first opens.
struct GameOptions {
    // Empty when not given: STIROMAT_COURSE then, else the built-in course.
    std::string course;
    // The event record, from --event, --station and STIROMAT_EVENT.
    EventOptions event;
    // The event's broker, from --broker and its companions; it needs the
    // record, which is its outbox.
    stations::BrokerOptions broker;
    // Qt's own options, among them a -platform that makes a display.
    QStringList qtArguments;
    // Help, the version or a mistake, instead of a game.
    std::optional<cli::Exit> exit;

    // The arguments, the program's name first; the environment and the
    // host's name for what the command line leaves out.
    static GameOptions read(const QStringList& arguments,
                            const QProcessEnvironment& environment = {},
                            const QString& hostName = {});
};

} // namespace stiromat
