// SPDX-License-Identifier: GPL-3.0-or-later
// stiromat-scoreboard: an event's high scores for the audience, read from
// the event record while the game writes it, on a board window and a live
// web page; or the record exported to CSV for the prize-giving, or its
// addresses erased after the event.

#include "base/Failure.h"
#include "cli/Display.h"
#include "event/EraseAddresses.h"
#include "event/RecordFailure.h"
#include "language/Catalogue.h"
#include "scoreboard/BoardJson.h"
#include "scoreboard/BoardKey.h"
#include "scoreboard/BoardWindow.h"
#include "scoreboard/Export.h"
#include "scoreboard/LiveBoard.h"
#include "scoreboard/MergedKeeper.h"
#include "scoreboard/MergedRecord.h"
#include "scoreboard/Options.h"
#include "scoreboard/PhoneAddresses.h"
#include "scoreboard/RecordFeed.h"
#include "scoreboard/RunPages.h"
#include "scoreboard/RunTokens.h"
#include "scoreboard/WebBoard.h"
#include "stations/Subscriber.h"

#include <QApplication>
#include <QFileDialog>
#include <QScreen>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace stiromat::scoreboard;

// Runs either a batch that exports or erases and then ends, or a board kept up to date by Qt's
// event loop. main() reads the options and chooses; serve() sets up the window and the web page
// around one LiveBoard and then starts the source of runs, a broker's Subscriber or a RecordFeed.
// Runs go from the source into the board, whose changed signal carries the view to the window and,
// as JSON, to the web page. The order in serve() matters: signals must be connected before a
// source starts, and locals are destroyed in reverse.
constexpr const char* Program = "stiromat-scoreboard";

// Problems go to standard error, so that standard output holds only results and the page's
// addresses.
void complain(const QString& problem) {
    std::cerr << Program << ": " << problem.toStdString() << std::endl;
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A failure of the record in the language spoken, its file named in front
// as the record names it.
QString describe(const stiromat::Failure& failure, const std::string& record) {
    const std::string cause = stiromat::event::causeOf(failure, record);
    const QString said = stiromat::language::translate("RecordFailure", cause.c_str());
    // Only a cause that differs from the failure's full description gets the path in front; one
    // that equals it is said as it stands.
    return cause == failure.description() ? said : fromStd(record) + ": " + said;
}

int runBatch(const Options& options) {
    const std::string record = options.event.toStdString();
    try {
        if (!options.exportCsv.isEmpty()) {
            const std::size_t runs = exportRuns(record, options.exportCsv.toStdString());
            // The two sentences number their places differently: %1 is the file in the first and
            // the count in the second.
            const QString wrote =
                runs == 1 ? stiromat::language::translate("Scoreboard", "Wrote 1 run to %1")
                                .arg(options.exportCsv)
                          : stiromat::language::translate("Scoreboard", "Wrote %1 runs to %2")
                                .arg(runs)
                                .arg(options.exportCsv);
            std::cout << wrote.toStdString() << std::endl;
        }
        // Erasing comes after the export, so that with both asked for the CSV is made from the
        // record while it still has its addresses. An export that fails returns 1 above, and
        // nothing is erased.
        if (options.eraseAddresses) {
            const std::size_t erased = stiromat::event::eraseAddresses(record);
            const QString erasedText =
                erased == 1 ? stiromat::language::translate(
                                  "Scoreboard",
                                  "Erased the addresses of 1 run in %1; names and scores stay")
                                  .arg(options.event)
                            : stiromat::language::translate(
                                  "Scoreboard",
                                  "Erased the addresses of %1 runs in %2; names and scores stay")
                                  .arg(erased)
                                  .arg(options.event);
            std::cout << erasedText.toStdString() << std::endl;
        }
    } catch (const stiromat::Failure& failure) {
        complain(describe(failure, record));
        return 1;
    } catch (const std::runtime_error& failure) {
        complain(failure.what());
        return 1;
    }
    return 0;
}

// Says where the page is, and the addresses a phone in the hall would use,
// the one the board's code shows first.
void announce(const HttpAddress& where, std::uint16_t port, const std::vector<QString>& phones) {
    if (!where.host.isLoopback())
        complain(stiromat::language::translate(
                     "Scoreboard", "warning: serving the page on %1:%2, which is not loopback: "
                                   "anyone who can reach that address sees the names and scores")
                     .arg(where.host.toString())
                     .arg(port));
    std::cout << stiromat::language::translate("Scoreboard", "Serving the board on %1")
                     .arg(pageAddress(where.host, port))
                     .toStdString()
              << std::endl;
    for (const QString& phone : phones)
        std::cout << stiromat::language::translate("Scoreboard", "Phones on that network open %1")
                         .arg(phone)
                         .toStdString()
                  << std::endl;
}

// The key of the run pages' addresses: made once for the organiser when
// the page is served to other computers, for this run only on loopback.
RunTokens runTokens(bool offLoopback) {
    // A fresh key gives each run another token at every start, so an address from an earlier start
    // finds no page.
    if (!offLoopback)
        return RunTokens(BoardKey::fresh());
    const BoardKey key =
        BoardKey::load(BoardKey::pathOf(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
    // A problem with the key does not stop the program: the key that load() gave is used all the
    // same, and the organiser is told how long the addresses hold.
    if (!key.problem.isEmpty())
        complain(stiromat::language::translate(
                     "Scoreboard", "%1; the addresses of run pages hold until the board ends")
                     .arg(key.problem));
    return RunTokens(key.key);
}

// Puts the window on the screen asked for, or the first; false when there
// is no such screen.
bool place(BoardWindow& window, const Options& options) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // No screen asked for becomes -1, which passes the check below and leads to the primary
    // screen. With two screens, 1 is the last number taken and 2 is refused.
    const int number = options.screen.value_or(-1);
    if (number >= static_cast<int>(screens.size())) {
        complain(stiromat::language::translate(
                     "Scoreboard", "there is no screen %1; this display has %2, numbered from 0")
                     .arg(number)
                     .arg(screens.size()));
        return false;
    }
    QScreen* screen = number >= 0 ? screens.at(number) : QGuiApplication::primaryScreen();
    window.setScreen(screen);
    const QRect room = screen->availableGeometry();
    // Three quarters of the room that panels leave free: 1920 by 1080 gives 1440 by 810. This must
    // come before the move, which takes half of the new size off the centre of the room to find
    // the top left corner.
    window.resize(room.size() * 3 / 4);
    window.move(room.center() - window.rect().center());
    if (options.fullscreen) {
        // The whole screen, panels included, in place of the smaller size set above.
        window.setGeometry(screen->geometry());
        window.showFullScreen();
    } else {
        window.show();
    }
    return true;
}

// The board's status line with a broker: its link, each station, and the
// messages ignored. Station names are the organiser's, never a player's.
QString brokerStatus(const stiromat::stations::Subscriber& subscriber) {
    // Holds only what there is to tell: with the broker connected, no stations yet and nothing
    // ignored, the list stays empty and so does the text, which feedFromBroker() then leaves out
    // of the status line.
    QStringList parts;
    if (!subscriber.connected())
        parts << QCoreApplication::translate("Scoreboard", "Broker: %1")
                     .arg(subscriber.problem().isEmpty()
                              ? QCoreApplication::translate("Scoreboard", "connecting…")
                              : subscriber.problem());
    for (const auto& [name, state] : subscriber.stations())
        parts << QCoreApplication::translate("Scoreboard", "%1 %2, %3 runs")
                     .arg(QString::fromStdString(name),
                          state.online ? QCoreApplication::translate("Scoreboard", "online")
                                       : QCoreApplication::translate("Scoreboard", "offline"))
                     .arg(state.runs);
    if (subscriber.ignored() > 0)
        parts << QCoreApplication::translate("Scoreboard", "%1 messages ignored (last: %2)")
                     .arg(subscriber.ignored())
                     .arg(subscriber.lastFault());
    return parts.join(" · ");
}

// The runs of every station from the broker, kept in the board's own record
// when one was named: on the board at once, in the record once it takes
// them.
void feedFromBroker(LiveBoard& board, BoardWindow* window,
                    stiromat::stations::Subscriber& subscriber, MergedKeeper* keeper) {
    // Copied into the connections below with bare pointers to the window and keeper and a
    // reference to the subscriber. All of them must live while signals can come, which serve()
    // sees to by holding them until exec() has returned.
    const auto showStatus = [window, &subscriber, keeper] {
        if (!window)
            return;
        QStringList parts{brokerStatus(subscriber)};
        if (keeper)
            parts << keeper->status();
        // Without this an empty part would leave a lone separator at the start or end of the line.
        parts.removeAll(QString());
        window->setStatus(parts.join(" · "));
    };
    // Connected before start(), so that what the keeper says while starting is heard.
    if (keeper) {
        QObject::connect(keeper, &MergedKeeper::said, keeper, complain);
        QObject::connect(keeper, &MergedKeeper::statusChanged, keeper, showStatus);
        keeper->start();
        // The runs the keeper already holds go on the board before the subscriber starts, so they
        // show even while the broker cannot be reached.
        board.take(keeper->runs());
    }
    QObject::connect(&subscriber, &stiromat::stations::Subscriber::runs, &board,
                     [&board, keeper](const std::vector<stiromat::event::Run>& runs) {
                         board.take(runs);
                         if (keeper)
                             keeper->keep(runs);
                     });
    QObject::connect(&subscriber, &stiromat::stations::Subscriber::live, &board,
                     &LiveBoard::takeLive);
    QObject::connect(&subscriber, &stiromat::stations::Subscriber::statusChanged, &board,
                     [&board, &subscriber, showStatus] {
                         // The rows are made anew from all the stations at each change, since the
                         // signal does not say which one changed.
                         std::vector<StationRow> rows;
                         for (const auto& [name, state] : subscriber.stations())
                             rows.push_back({name, state.online, state.runs});
                         board.setStations(std::move(rows), subscriber.ignored());
                         showStatus();
                     });
    // Last, when every signal has its listener: one sent earlier would reach nobody.
    subscriber.start();
}

// Takes the options by value because the file dialog may fill in the record. Returns the exit code
// of the process: 0 also when the dialog is cancelled, 1 when the page cannot be served or the
// merged record cannot be opened, 2 when the screen asked for does not exist, and otherwise what
// exec() gives.
int serve(Options options, QCoreApplication& application) {
    std::unique_ptr<BoardWindow> window;
    if (!options.headless) {
        // With a broker the record is optional, so an empty one is asked for only without.
        if (options.event.isEmpty() && !options.fromBroker()) {
            options.event = QFileDialog::getOpenFileName(
                nullptr, QApplication::translate("Scoreboard", "Open the event record"));
            if (options.event.isEmpty())
                return 0;
        }
        window = std::make_unique<BoardWindow>(static_cast<std::size_t>(options.top));
    }
    if (window)
        window->setTitle(options.title);
    // Stands after the window and before the page and the feed: these go first at the end, and
    // RunPages, which keeps a reference to the board, never outlives it.
    LiveBoard board(static_cast<std::size_t>(options.top));
    // Before the page, which asks them, so that they go after it.
    std::unique_ptr<RunPages> runPages;
    std::unique_ptr<WebBoard> web;
    if (options.http) {
        web = std::make_unique<WebBoard>();
        web->setTitle(options.title);
        std::vector<QString> phones;
        try {
            // The port really taken, which the addresses for phones and the announcement must use:
            // with port 0 the system chooses one.
            const std::uint16_t port = web->listen(*options.http);
            phones = phoneAddresses(*options.http, port);
            announce(*options.http, port, phones);
        } catch (const std::runtime_error& failure) {
            complain(failure.what());
            return 1;
        }
        // Having addresses for phones decides which key is used: with none, the key is for this
        // run of the program only.
        const RunTokens tokens = runTokens(!phones.empty());
        runPages = std::make_unique<RunPages>(board, tokens);
        runPages->setTitle(options.title);
        web->setRunPages([&runPages](const QString& token) { return runPages->page(token); });
        // The window gets the same tokens as the run pages, so that a code it shows leads to a
        // page the server can find.
        if (window && options.codes && !phones.empty())
            window->showCodes(phones.front(), tokens);
    }

    // Connected before any source is set up, so that the first runs taken already reach the window
    // and the page. The board is also the context, which ends the connection with it, while the
    // window it uses still stands.
    QObject::connect(&board, &LiveBoard::changed, &board, [&](const BoardView& view) {
        if (window)
            window->showBoard(view);
        if (web)
            web->publish(boardJson(view));
    });
    if (options.fromBroker()) {
        // Declared before the subscriber and so destroyed after it: the subscriber's runs are
        // passed on through a bare pointer to the keeper.
        std::unique_ptr<MergedKeeper> keeper;
        if (!options.event.isEmpty()) {
            try {
                keeper = std::make_unique<MergedKeeper>(
                    std::make_unique<MergedRecord>(options.event.toStdString()));
            } catch (const stiromat::Failure& failure) {
                complain(describe(failure, options.event.toStdString()));
                return 1;
            }
        }
        stiromat::stations::Subscriber subscriber(options.broker.event, *options.broker.settings);
        feedFromBroker(board, window.get(), subscriber, keeper.get());
        if (window && !place(*window, options))
            return 2;
        return application.exec();
    }
    RecordFeed feed(options.event.toStdString());
    QObject::connect(&feed, &RecordFeed::runs, &board, &LiveBoard::take);
    // The feed sends this ahead of the new record's runs, so the board is emptied first and then
    // filled.
    QObject::connect(&feed, &RecordFeed::replaced, &board, &LiveBoard::clear);
    QObject::connect(&feed, &RecordFeed::problemChanged, &feed, [&](const QString& problem) {
        // The organiser's terminal hears the path; the audience's screen only
        // the cause.
        if (!problem.isEmpty())
            complain(stiromat::language::translate("Scoreboard", "%1: %2; looking again")
                         .arg(options.event, problem));
        if (window)
            window->setStatus(problem.isEmpty()
                                  ? QString()
                                  : stiromat::language::translate(
                                        "Scoreboard", "The event record cannot be read: %1")
                                        .arg(problem));
    });
    // The first look is made within this call, so the connections above must be in place by now. A
    // problem is told only when it changes; one missed here would not be told again while it
    // lasts.
    feed.start();
    // By now the first look has handed over its runs or its problem, so the window need not open
    // on an empty board when the record could be read.
    if (window && !place(*window, options))
        return 2;
    return application.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    // Before the command line is read, so that whatever is said from here on is in the right
    // language.
    stiromat::language::speakSystemLanguage();
    const char* fromEnvironment = std::getenv("STIROMAT_EVENT");
    const char* password = std::getenv(stiromat::stations::PasswordVariable);
    const ScoreboardCommandLine line =
        ScoreboardCommandLine::read(stiromat::cli::argumentsOf(argc, argv),
                                    fromEnvironment ? QString::fromLocal8Bit(fromEnvironment) : "",
                                    password ? QString::fromLocal8Bit(password) : "");
    // Only after the read: getenv() gives a pointer into the environment, and fromLocal8Bit() has
    // copied the text by now.
    stiromat::stations::dropPasswordVariable();
    if (line.exit)
        return stiromat::cli::finish(*line.exit);
    const Options& options = line.options;
    // Goes before any Qt application is made: the batch needs neither a display nor an event loop.
    if (options.batch())
        return runBatch(options);
    // A page that goes away mid-reply must not end the board.
    std::signal(SIGPIPE, SIG_IGN);
    // QCoreApplication needs no display, so the page can be served from a computer without one.
    if (options.headless) {
        QCoreApplication application(argc, argv);
        return serve(options, application);
    }
    // Asked before QApplication is made, which would itself end the process on finding no display,
    // without this advice.
    if (!stiromat::cli::displayAvailable()) {
        complain(stiromat::language::translate("Scoreboard",
                                               "no display for the board window; start it with "
                                               "--headless and --http to serve the page only"));
        return 1;
    }
    QApplication application(argc, argv);
    return serve(options, application);
}
