// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/Options.h"

#include <QCommandLineParser>

#include <stdexcept>

namespace stiromat::scoreboard {

namespace {

constexpr int MostLines = 100;
constexpr int MostScreens = 99;

// A whole number from least to most, or nothing.
std::optional<int> wholeNumber(const QString& text, int least, int most) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least || value > most)
        return std::nullopt;
    return value;
}

// What is wrong with options that read well one by one but not together.
QString clash(const Options& options, const QCommandLineParser& parser) {
    const QString batch = options.exportCsv.isEmpty() ? "--erase-addresses" : "--export-csv";
    if (options.batch()) {
        for (const char* name : {"http", "fullscreen", "screen", "top", "headless"})
            if (parser.isSet(QString::fromLatin1(name)))
                return batch + " shows no board; leave out --" + name;
        if (options.event.isEmpty())
            return batch + " needs the event record: --event PATH";
    }
    if (options.headless) {
        if (!options.http)
            return "--headless shows no window, so it needs --http to serve the page";
        for (const char* name : {"fullscreen", "screen"})
            if (parser.isSet(QString::fromLatin1(name)))
                return QString("--headless shows no window; leave out --") + name;
        if (options.event.isEmpty())
            return "--headless needs the event record: --event PATH";
    }
    return {};
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments, const QString& eventFromEnvironment) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption event("event", {}, "PATH");
    const QCommandLineOption http("http", {}, "[HOST:]PORT");
    const QCommandLineOption fullscreen("fullscreen");
    const QCommandLineOption screen("screen", {}, "N");
    const QCommandLineOption top("top", {}, "N");
    const QCommandLineOption headless("headless");
    const QCommandLineOption exportCsv("export-csv", {}, "OUT.csv");
    const QCommandLineOption erase("erase-addresses");
    const QCommandLineOption help(QStringList{"help", "h"});
    const QCommandLineOption version("version");
    parser.addOptions(
        {event, http, fullscreen, screen, top, headless, exportCsv, erase, help, version});

    CommandLine line;
    const auto wrong = [&line](const QString& problem) {
        line.outcome = CommandLine::Outcome::Wrong;
        line.problem = problem;
        return line;
    };
    // The parser wants the program's name first.
    if (!parser.parse(QStringList{"stiromat-scoreboard"} + arguments))
        return wrong(parser.errorText());
    if (parser.isSet(help)) {
        line.outcome = CommandLine::Outcome::Help;
        return line;
    }
    if (parser.isSet(version)) {
        line.outcome = CommandLine::Outcome::Version;
        return line;
    }
    if (!parser.positionalArguments().isEmpty())
        return wrong("unexpected argument \"" + parser.positionalArguments().constFirst() +
                     "\"; options start with --");

    Options& options = line.options;
    options.event = parser.isSet(event) ? parser.value(event) : eventFromEnvironment;
    if (parser.isSet(event) && options.event.isEmpty())
        return wrong("--event needs the path of the event record");
    if (parser.isSet(http)) {
        try {
            options.http = parseHttpAddress(parser.value(http));
        } catch (const std::invalid_argument& bad) {
            return wrong("--http: " + QString::fromStdString(bad.what()));
        }
    }
    options.fullscreen = parser.isSet(fullscreen);
    if (parser.isSet(screen)) {
        options.screen = wholeNumber(parser.value(screen), 0, MostScreens);
        if (!options.screen)
            return wrong("--screen needs a screen number from 0 to " +
                         QString::number(MostScreens) + ", not \"" + parser.value(screen) + "\"");
    }
    if (parser.isSet(top)) {
        const auto lines = wholeNumber(parser.value(top), 1, MostLines);
        if (!lines)
            return wrong("--top needs a number of lines from 1 to " + QString::number(MostLines) +
                         ", not \"" + parser.value(top) + "\"");
        options.top = *lines;
    }
    options.headless = parser.isSet(headless);
    options.exportCsv = parser.value(exportCsv);
    if (parser.isSet(exportCsv) && options.exportCsv.isEmpty())
        return wrong("--export-csv needs the path of the file to write");
    options.eraseAddresses = parser.isSet(erase);
    if (const QString problem = clash(options, parser); !problem.isEmpty())
        return wrong(problem);
    return line;
}

QString usageText() {
    return QStringLiteral(
        "usage: stiromat-scoreboard [--event PATH] [--http [HOST:]PORT] [--fullscreen]\n"
        "                           [--screen N] [--top N]\n"
        "       stiromat-scoreboard --event PATH --http [HOST:]PORT --headless\n"
        "       stiromat-scoreboard --event PATH --export-csv OUT.csv [--erase-addresses]\n"
        "       stiromat-scoreboard --event PATH --erase-addresses\n"
        "       stiromat-scoreboard --help | --version\n");
}

QString helpText() {
    return usageText() + QStringLiteral(R"(
Shows an event's high scores to the audience: a board window for a projector
or a second screen, and a live web page for phones and screens in the hall.
It reads the event record that "stiromat --event PATH" writes, read-only,
while the game plays on, and shows a finish within a second.

  --event PATH        the event record (default: the variable STIROMAT_EVENT;
                      without either, the window asks for it)
  --http [HOST:]PORT  serve the live page at http://HOST:PORT/ and the board
                      as JSON at /scores.json; PORT alone serves this
                      computer only, 0.0.0.0:PORT every network it is on
  --fullscreen        the board on the whole screen (F11 switches, Escape
                      leaves it)
  --screen N          the board on screen N, 0 being the first
  --top N             the N best runs on the board (default 10, at most 100)
  --headless          no window, only the page; needs no display
  --export-csv OUT.csv
                      write every run, best first, with names and addresses,
                      to OUT.csv for the prize-giving (UTF-8, ';' between
                      fields, readable by its owner only), and end
  --erase-addresses   blank every street and number and every postcode and
                      town in the record, and end; after --export-csv, once
                      the file is written
  --help              show this help and end
  --version           show the version and end

What is kept, and where:
  The event record, and nothing else, holds each run's name, street and
  number, postcode and town, seconds, points, score, finish time and
  station, readable by its owner only. The board, the page and /scores.json
  show names and scores only, and nothing personal goes to a log. An export
  holds the addresses too: keep it as safe as the record, and delete it
  after the prize-giving. When the event is over, --erase-addresses blanks
  every address in the record and rewrites the file so that they are gone
  from its pages as well; names and scores stay. Deleting the record removes
  the names too.
)");
}

} // namespace stiromat::scoreboard
