// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/Options.h"

#include "language/Catalogue.h"
#include "stations/NameRule.h"

#include <algorithm>
#include <stdexcept>

namespace stiromat::scoreboard {

namespace {

// Turns the arguments, the record's path from the environment and the broker's password into
// Options, or into an exit. read declares the options, parses the arguments and then checks the
// values one by one, stopping at the first mistake; clash looks last at how they fit together. A
// mistake sets exit and leaves the options half filled, so a caller has to look at exit before
// using them.
constexpr int MostLines = 100;
constexpr int MostScreens = 99;
// Characters in a title: a line across the board.
constexpr int LongestTitle = 80;

// A whole number from least to most, or nothing.
std::optional<int> wholeNumber(const QString& text, int least, int most) {
    // toInt clears ok for an empty text, a fraction or a number too large for an int, so for --top
    // "2.5" is refused just as 0 and 101 are.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

// For texts without placeholders. The caller marks its literal with QT_TRANSLATE_NOOP, since the
// tool that collects texts for translation cannot see one that arrives in a variable.
QString say(const char* text) {
    return language::translate("ScoreboardCommandLine", text);
}

// What is wrong with options that read well one by one but not together.
QString clash(const Options& options, const cli::CommandLine& line) {
    // With both options given, the messages name --export-csv.
    const QString batch = options.exportCsv.isEmpty() ? "--erase-addresses" : "--export-csv";
    if (options.batch()) {
        // Asks whether an option was given, not what it holds: --top 10 equals the default and
        // could not be told from it by value.
        for (const char* name :
             {"http", "fullscreen", "screen", "top", "headless", "no-qr", "title"})
            if (line.isSet(QString::fromLatin1(name)))
                return language::translate("ScoreboardCommandLine",
                                           "%1 shows no board; leave out --%2")
                    .arg(batch, QString::fromLatin1(name));
        // A path from the environment counts here as well, as read has put it in options.event by
        // now.
        if (options.event.isEmpty())
            return language::translate("ScoreboardCommandLine",
                                       "%1 needs the event record: --event PATH")
                .arg(batch);
        if (options.fromBroker())
            return language::translate("ScoreboardCommandLine",
                                       "%1 reads the record only; leave out --broker")
                .arg(batch);
    }
    // Reached only without a batch option, since the block above turns away --headless together
    // with one.
    if (options.headless) {
        if (!options.http)
            return language::translate(
                "ScoreboardCommandLine",
                "--headless shows no window, so it needs --http to serve the page");
        for (const char* name : {"fullscreen", "screen", "no-qr"})
            if (line.isSet(QString::fromLatin1(name)))
                return language::translate("ScoreboardCommandLine",
                                           "--headless shows no window; leave out --%1")
                    .arg(QString::fromLatin1(name));
        // Either source will do. Without --headless this is no mistake, because the window can ask
        // for the record.
        if (options.event.isEmpty() && !options.fromBroker())
            return language::translate("ScoreboardCommandLine",
                                       "--headless needs the event record (--event PATH) or the "
                                       "broker (--broker URL)");
    }
    // An empty text means that nothing clashes, which is what read tests for.
    return {};
}

} // namespace

ScoreboardCommandLine ScoreboardCommandLine::read(const QStringList& arguments,
                                                  const QString& eventFromEnvironment,
                                                  const QString& brokerPassword) {
    cli::CommandLine line(
        QStringLiteral("stiromat-scoreboard"),
        language::translate("ScoreboardCommandLine",
                            "Shows an event's high scores to the audience: a board window for a "
                            "projector or a second screen, and a live web page for phones and "
                            "screens in the hall. It reads the event record that \"stiromat "
                            "--event PATH\" writes, read-only, while the game plays on, and "
                            "shows a finish within a second; or, with --broker, the runs of "
                            "every station of the event from its MQTT broker, and each "
                            "station's state."));
    // Options, variables and notes are all added before parse is called below; isSet and value are
    // asked only after it.
    line.addOption(QCommandLineOption(
        QStringLiteral("event"),
        language::translate("ScoreboardCommandLine",
                            "The event record (default: the variable STIROMAT_EVENT; without "
                            "either, the window asks for it)."),
        say(QT_TRANSLATE_NOOP("ScoreboardCommandLine", "PATH"))));
    line.addOption(QCommandLineOption(
        QStringLiteral("http"),
        language::translate("ScoreboardCommandLine",
                            "Serve the live page at http://HOST:PORT/ and the board as JSON at "
                            "/scores.json; PORT alone serves this computer only, 0.0.0.0:PORT "
                            "every network it is on."),
        say(QT_TRANSLATE_NOOP("ScoreboardCommandLine", "[HOST:]PORT"))));
    // Without a value name as third argument the option is a plain flag, so isSet is all that read
    // asks of it.
    line.addOption(QCommandLineOption(
        QStringLiteral("fullscreen"),
        language::translate("ScoreboardCommandLine",
                            "The board on the whole screen (F11 switches, Escape leaves it).")));
    line.addOption(QCommandLineOption(
        QStringLiteral("screen"),
        language::translate("ScoreboardCommandLine", "The board on screen N, 0 being the first."),
        QStringLiteral("N")));
    // The 100 in this text is written out, so it has to change together with MostLines.
    line.addOption(QCommandLineOption(
        QStringLiteral("top"),
        language::translate("ScoreboardCommandLine",
                            "The N best runs on the board (default 10, at most 100)."),
        QStringLiteral("N")));
    line.addOption(
        QCommandLineOption(QStringLiteral("headless"),
                           language::translate("ScoreboardCommandLine",
                                               "No window, only the page; needs no display.")));
    line.addOption(QCommandLineOption(
        QStringLiteral("no-qr"),
        language::translate("ScoreboardCommandLine",
                            "No QR codes on the board: without it, a page served to other "
                            "computers puts its address there as a code for phones, and the "
                            "latest run the address of its own page.")));
    line.addOption(QCommandLineOption(
        QStringLiteral("title"),
        language::translate("ScoreboardCommandLine",
                            "The event's name above the scores and in the page's title, such "
                            "as \"Open day at the mill\" (default: the --event-name given, else "
                            "\"Top scores\")."),
        say(QT_TRANSLATE_NOOP("ScoreboardCommandLine", "TEXT"))));
    line.addOption(QCommandLineOption(
        QStringLiteral("export-csv"),
        language::translate("ScoreboardCommandLine",
                            "Write every run, best first, with names and addresses, to OUT.csv "
                            "for the prize-giving (UTF-8, ';' between fields, readable by its "
                            "owner only), and end."),
        say(QT_TRANSLATE_NOOP("ScoreboardCommandLine", "OUT.csv"))));
    line.addOption(QCommandLineOption(
        QStringLiteral("erase-addresses"),
        language::translate("ScoreboardCommandLine",
                            "Blank every street and number and every postcode and town in the "
                            "record, and end; after --export-csv, once the file is written.")));
    // The broker's options are declared by stations and read back by stations::brokerOptions
    // further down, so their names are kept there and not here.
    for (const QCommandLineOption& option : stations::brokerCommandLineOptions())
        line.addOption(option);
    // This only describes the variable; its value comes in as eventFromEnvironment, and read does
    // not look at the environment itself.
    line.addVariable(QStringLiteral("STIROMAT_EVENT"),
                     language::translate("ScoreboardCommandLine",
                                         "The event record when --event is not given."));
    line.addVariable(
        QString::fromLatin1(stations::PasswordVariable),
        language::translate("ScoreboardCommandLine", "The broker's password for the scoreboard."));
    line.addNote(language::translate(
        "ScoreboardCommandLine",
        "What is kept, and where: the event record, and nothing else, holds each run's name, "
        "street and number, postcode and town, seconds, points, score, finish time and "
        "station, readable by its owner only. The board, the page and /scores.json show names "
        "and scores only, and nothing personal goes to a log. An export holds the addresses "
        "too: keep it as safe as the record, and delete it after the prize-giving. When the "
        "event is over, --erase-addresses blanks every address in the record and rewrites the "
        "file so that they are gone from its pages as well; names and scores stay. Deleting "
        "the record removes the names too."));

    ScoreboardCommandLine read;
    // An exit set by parse ends the reading here, with the options still at their defaults.
    read.exit = line.parse(arguments);
    if (read.exit)
        return read;
    // Sets exit on read and returns a copy of it, so that each check below can report a problem
    // and leave in one statement.
    const auto wrong = [&line, &read](const QString& problem) {
        read.exit = line.mistake(problem);
        return read;
    };

    // A reference into read, so what is filled in below is already part of the result.
    Options& options = read.options;
    const bool eventGiven = line.isSet(QStringLiteral("event"));
    // An --event given wins even when it is empty: --event "" is refused below and does not fall
    // back to the variable.
    options.event = eventGiven ? line.value(QStringLiteral("event")) : eventFromEnvironment;
    // An empty path from the environment is no mistake here; clash decides whether a record is
    // needed.
    if (eventGiven && options.event.isEmpty())
        return wrong(say(QT_TRANSLATE_NOOP("ScoreboardCommandLine",
                                           "--event needs the path of the event record")));
    if (line.isSet(QStringLiteral("http"))) {
        try {
            options.http = parseHttpAddress(line.value(QStringLiteral("http")));
        } catch (const std::invalid_argument& bad) {
            // The parser's message names only the text it was given, so the option is put in front
            // of it.
            return wrong("--http: " + QString::fromStdString(bad.what()));
        }
    }
    options.fullscreen = line.isSet(QStringLiteral("fullscreen"));
    if (line.isSet(QStringLiteral("screen"))) {
        const QString given = line.value(QStringLiteral("screen"));
        // Only the range is checked here, 0 to 99, not whether there is such a screen.
        options.screen = wholeNumber(given, 0, MostScreens);
        // The text given goes in last, so that a %1 or %2 typed by the user is not taken for a
        // placeholder.
        if (!options.screen)
            return wrong(language::translate("ScoreboardCommandLine",
                                             "--screen needs a screen number from 0 to %1, not "
                                             "\"%2\"")
                             .arg(MostScreens)
                             .arg(given));
    }
    if (line.isSet(QStringLiteral("top"))) {
        const QString given = line.value(QStringLiteral("top"));
        // At least one line, so --top 0 is refused here while --screen 0 is good.
        const auto lines = wholeNumber(given, 1, MostLines);
        if (!lines)
            return wrong(language::translate("ScoreboardCommandLine",
                                             "--top needs a number of lines from 1 to %1, not "
                                             "\"%2\"")
                             .arg(MostLines)
                             .arg(given));
        options.top = *lines;
    }
    options.headless = line.isSet(QStringLiteral("headless"));
    options.exportCsv = line.value(QStringLiteral("export-csv"));
    // An empty exportCsv is how clash tells that no export was asked for, so an empty path has to
    // be refused before it gets there.
    if (line.isSet(QStringLiteral("export-csv")) && options.exportCsv.isEmpty())
        return wrong(say(QT_TRANSLATE_NOOP("ScoreboardCommandLine",
                                           "--export-csv needs the path of the file to write")));
    options.eraseAddresses = line.isSet(QStringLiteral("erase-addresses"));
    // Turned round: the codes are on unless the option is given.
    options.codes = !line.isSet(QStringLiteral("no-qr"));
    if (line.isSet(QStringLiteral("title"))) {
        // Trimmed before the checks, so a title of blanks counts as empty and is refused, and a
        // line break at either end is dropped.
        options.title = line.value(QStringLiteral("title")).trimmed();
        // A line break or tab left inside the title is a control character and would break its one
        // line.
        const bool control = std::any_of(options.title.begin(), options.title.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        });
        // size counts UTF-16 units, so a character outside the basic plane, such as most emoji,
        // takes two of the 80.
        if (options.title.isEmpty() || options.title.size() > LongestTitle || control)
            return wrong(language::translate("ScoreboardCommandLine",
                                             "--title needs the event's name in one line of 1 "
                                             "to %1 characters, not \"%2\"")
                             .arg(LongestTitle)
                             .arg(line.value(QStringLiteral("title"))));
    }
    // Nothing is returned for an option not given, which brokerOptions can so tell from one given
    // empty. The password is handed over separately and is not among the arguments.
    options.broker = stations::brokerOptions(
        [&line](const QString& name) -> std::optional<QString> {
            if (!line.isSet(name))
                return std::nullopt;
            return line.value(name);
        },
        brokerPassword, stations::BoardUser);
    // brokerOptions reports a mistake as text in problem instead of throwing, so it has to be
    // looked at before the broker's values are used.
    if (!options.broker.problem.isEmpty())
        return wrong(options.broker.problem);
    // --title goes before --event-name. With neither given the title stays empty, even if the
    // broker's options hold an event.
    if (options.title.isEmpty() && line.isSet(QStringLiteral("event-name")))
        options.title = QString::fromStdString(options.broker.event);
    // Last of all, since it compares options from every step above, the broker's among them.
    if (const QString problem = clash(options, line); !problem.isEmpty())
        return wrong(problem);
    return read;
}

} // namespace stiromat::scoreboard
