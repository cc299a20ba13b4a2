// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GameOptions.h"

#include "cli/QtArguments.h"
#include "language/Catalogue.h"
#include "stations/BrokerAddress.h"
#include "stations/NameRule.h"

#include <optional>

namespace stiromat {

// Declares the options, splits off Qt's, parses the rest, then works out the event and from it the
// broker. The first step that ends in help, the version or a mistake sets exit and returns,
// leaving the later fields at their defaults.
GameOptions GameOptions::read(const QStringList& arguments, const QProcessEnvironment& environment,
                              const QString& hostName) {
    cli::CommandLine line(
        QStringLiteral("stiromat"),
        language::translate("GameOptions",
                            "Stiromat-Orn: a player types a name and address, presses Start and "
                            "steers a motorised model with a joystick over a timed course. The "
                            "model is a brick on the port that TARN_PORT names, or the built-in "
                            "simulator with its course window."));
    // One translated word serves both as the placeholder of the options' values and inside their
    // descriptions, so the two agree in every language.
    const QString path = language::translate("GameOptions", "PATH");
    line.addOption(QCommandLineOption(
        QStringLiteral("course"),
        language::translate("GameOptions",
                            "The course the built-in simulator drives: the one drawn in "
                            "%1.png and %1.txt, or a sample course by its name.")
            .arg(path),
        path));
    line.addOption(QCommandLineOption(
        QStringLiteral("event"),
        language::translate("GameOptions",
                            "Keep every finished run, with the name and address typed, in the "
                            "event record %1 (an SQLite file, made when missing, readable by you "
                            "only).")
            .arg(path),
        path));
    line.addOption(QCommandLineOption(
        QStringLiteral("station"),
        language::translate("GameOptions",
                            "This computer's name in the event record (default: the broker user "
                            "that --broker names, else the host name)."),
        language::translate("GameOptions", "NAME")));
    for (const QCommandLineOption& option : stations::brokerCommandLineOptions())
        line.addOption(option);
    line.addVariable(QStringLiteral("TARN_PORT"),
                     language::translate("GameOptions",
                                         "The brick's port: sim (the default), tcp:HOST:PORT, "
                                         "serial:DEVICE[@BAUD] or firmata:DEVICE[@BAUD]."));
    line.addVariable(QStringLiteral("STIROMAT_COURSE"),
                     language::translate("GameOptions", "The course when --course is not given."));
    line.addVariable(
        QStringLiteral("STIROMAT_EVENT"),
        language::translate("GameOptions", "The event record when --event is not given."));
    line.addVariable(QString::fromLatin1(stations::PasswordVariable),
                     language::translate("GameOptions", "The broker's password for this station."));
    line.addNote(language::translate("GameOptions",
                                     "Qt's own options, such as -platform NAME, -display DISPLAY "
                                     "and -style STYLE, are handed on to Qt."));

    // Qt's options are taken out before parsing, since they are not among those declared on the
    // line. They are stored before the exit check, so they are there even when exit is set.
    const cli::SplitArguments split = cli::splitQtArguments(arguments);
    GameOptions options;
    options.qtArguments = split.qt;
    options.exit = line.parse(split.program);
    if (options.exit)
        return options;
    // STIROMAT_COURSE is not looked up here: an empty course leaves that to the reader of this
    // field.
    options.course = line.value(QStringLiteral("course")).toStdString();
    // Keeps an option that was not given apart from one given an empty value. eventOptions depends
    // on it: the first falls back to STIROMAT_EVENT, the second is a mistake.
    const auto given = [&line](const QString& name) -> std::optional<QString> {
        if (!line.isSet(name))
            return std::nullopt;
        return line.value(name);
    };
    // A station that names its broker user and no station of its own goes
    // by that user's name: the broker takes its runs under no other.
    std::optional<QString> station = given(QStringLiteral("station"));
    // With a broker user hall2 and no --station, the station becomes hall2; with --station hall3
    // it stays hall3, since a name given outright wins. When neither supplies a name, eventOptions
    // falls back to the host's.
    if (const auto url = given(QStringLiteral("broker")); url && !station) {
        // What the parser says about a bad address is dropped here. The broker options are worked
        // out from the same arguments below, and their problem is the one reported.
        QString unused;
        // A user no station may be is the broker options' to refuse.
        if (const auto address = stations::parseBrokerAddress(*url, unused);
            address && stations::isAName(QString::fromStdString(address->user)) &&
            address->user != stations::BoardUser)
            station = QString::fromStdString(address->user);
    }
    // Must come before the broker options, which are given the station's name settled here.
    options.event = eventOptions(given(QStringLiteral("event")), station, environment, hostName);
    if (!options.event.problem.empty()) {
        options.exit = line.mistake(QString::fromStdString(options.event.problem));
        return options;
    }
    // Without a record path eventOptions returns before it sets the station, so the name handed
    // over is empty then. A broker without a record is refused further down.
    options.broker = stations::brokerOptions(
        given, environment.value(QString::fromLatin1(stations::PasswordVariable)),
        options.event.station);
    // Looked at only when the event had no problem, so one mistake is reported at a time, the
    // event's first.
    if (!options.broker.problem.isEmpty()) {
        options.exit = line.mistake(options.broker.problem);
        return options;
    }
    // The record is the outbox: without it a run would be lost with the
    // broker's first hiccup.
    if (options.broker.settings && options.event.recordPath.empty())
        options.exit = line.mistake(
            QStringLiteral("--broker needs the event record, --event PATH: the runs wait there "
                           "until the broker has them"));
    // Also reached with exit set, when a broker was named without a record: the other fields are
    // filled in then, so a caller must look at exit first.
    return options;
}

} // namespace stiromat
