// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/CommandLine.h"
#include "scoreboard/HttpAddress.h"
#include "stations/BrokerOptions.h"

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
    // The codes for phones on the board window, where the page is served
    // off loopback.
    bool codes = true;
    // The event's name above the scores and in the page's title: --title,
    // else the event's name on the broker when one was given; or empty.
    QString title;
    // The event's broker, whose runs the board shows; the record then
    // keeps the merged runs, names and scores only.
    stations::BrokerOptions broker;

    bool fromBroker() const { return broker.settings.has_value(); }

    // Only the export or the erasing, without a board.
    bool batch() const { return !exportCsv.isEmpty() || eraseAddresses; }
};

// Reads the arguments, the program's name first, before anything needs a
// display, as every program of the package reads its own: the options, or
// the help, the version or a mistake to end with. eventFromEnvironment
// stands in for --event when that is not given.
struct ScoreboardCommandLine {
    Options options;
    std::optional<cli::Exit> exit;

    static ScoreboardCommandLine read(const QStringList& arguments,
                                      const QString& eventFromEnvironment,
                                      const QString& brokerPassword = {});
};

} // namespace stiromat::scoreboard
