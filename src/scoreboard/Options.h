// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoreboard/HttpAddress.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace stiromat::scoreboard {

// What the scoreboard was asked to do.
struct Options {
    // The event record; empty when none was named.
    QString event;
    std::optional<HttpAddress> http;
    bool fullscreen = false;
    std::optional<int> screen;
    int top = 10;
    bool headless = false;
    QString exportCsv;
    bool eraseAddresses = false;

    // Only the export or the erasing, without a board.
    bool batch() const { return !exportCsv.isEmpty() || eraseAddresses; }
};

// The command line read, before anything needs a display: the options, or
// that help or the version was asked for, or what is wrong with it.
struct CommandLine {
    enum class Outcome { Run, Help, Version, Wrong };
    Outcome outcome = Outcome::Run;
    Options options;
    // For Wrong: one line saying what.
    QString problem;
};

// Reads the arguments (without the program's name); eventFromEnvironment
// stands in for --event when that is not given.
CommandLine readCommandLine(const QStringList& arguments, const QString& eventFromEnvironment);

// The whole help: what the program does, its options, and what it keeps
// of the players, where, and how to erase it.
QString helpText();
// The short usage that follows a complaint about the command line.
QString usageText();

} // namespace stiromat::scoreboard
