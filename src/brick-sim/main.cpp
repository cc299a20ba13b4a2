// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim: the simulated brick on its course, served as a link protocol
// peer over TCP or over a pseudo-terminal that the serial backend opens,
// with the course window beside it unless it runs headless. With --board
// the brick is an Uno emulated on simavr running a firmware image, its
// serial line on the stream and its pins wired to the model.

#include "board/FirmwareImage.h"
#include "board/PacedBoard.h"
#include "brick-sim/BoardBridge.h"
#include "brick-sim/BrickSimOptions.h"
#include "brick-sim/Said.h"
#include "brick-sim/WindowedLoop.h"
#include "cli/CommandLine.h"
#include "cli/Display.h"
#include "course-window/CourseFile.h"
#include "language/Catalogue.h"
#include "peer/Endpoints.h"
#include "peer/HeadlessLoop.h"
#include "peer/PtyService.h"
#include "peer/StreamServer.h"
#include "peer/TcpService.h"
#include "sim/Simulator.h"
#include "sim/SteadyClock.h"
#include "sim/World.h"

#include <QApplication>

#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using Options = stiromat::brick_sim::BrickSimOptions;

// A message in the language spoken, a value in the place of %1.
std::string say(const char* text, const std::string& value = {}) {
    return stiromat::brick_sim::said("BrickSim", text, {value});
}

// What is wrong with a firmware image, in the language spoken.
std::string fault(const stiromat::board::FirmwareImageError& bad) {
    using stiromat::brick_sim::said;
    std::string cause = said("FirmwareImage", bad.words, bad.values);
    if (bad.line > 0)
        cause = said("FirmwareImage", "line %1: %2", {std::to_string(bad.line), cause});
    return bad.path + ": " + cause;
}

std::unique_ptr<stiromat::peer::Service> openService(const Options& options,
                                                     stiromat::peer::StreamPeer& server) {
    if (options.pty) {
        stiromat::peer::PseudoTerminal terminal = stiromat::peer::openPseudoTerminal();
        std::cout << terminal.device << std::endl;
        return std::make_unique<stiromat::peer::PtyService>(std::move(terminal), server);
    }
    stiromat::peer::Listener listener = stiromat::peer::listenOn(options.listen);
    if (!listener.loopback)
        std::cerr << "brick-sim: "
                  << say(QT_TRANSLATE_NOOP("BrickSim",
                                           "warning: listening on %1, which is not loopback: "
                                           "anyone who can reach that address can drive the "
                                           "model"),
                         listener.address)
                  << "\n";
    // In English whatever the language: scripts and tests read the port
    // from this line, as the manual page gives it.
    std::cout << "Listening on " << listener.address << std::endl;
    return std::make_unique<stiromat::peer::TcpService>(std::move(listener), server);
}

// The simulated brick answers the requests itself.
int serveSimulator(const Options& options, stiromat::sim::World& world,
                   const std::string& courseProblem, int& argc, char* argv[]) {
    stiromat::sim::Simulator simulator(world);
    stiromat::peer::StreamServer server(simulator, options.verbose,
                                        stiromat::sim::steadyMilliseconds);
    const auto service = openService(options, server);
    if (options.headless)
        stiromat::peer::serveHeadless(*service);
    QApplication application(argc, argv);
    world.setSoundHook([](int) { QApplication::beep(); });
    return stiromat::brick_sim::serveWithWindow(*service, world, &simulator, courseProblem);
}

// The firmware on the emulated board answers them, and its pins drive the
// model.
int serveBoard(const Options& options, stiromat::board::FirmwareImage image,
               stiromat::sim::World& world, const std::string& courseProblem, int& argc,
               char* argv[]) {
    stiromat::board::PacedBoard board(std::move(image));
    board.start();
    stiromat::brick_sim::BoardBridge bridge(board, world, options.verbose ? &std::cerr : nullptr,
                                            std::cerr);
    const auto service = openService(options, bridge);
    if (options.headless)
        stiromat::peer::serveHeadless(*service);
    QApplication application(argc, argv);
    bridge.setBuzzerHook([] { QApplication::beep(); });
    return stiromat::brick_sim::serveWithWindow(
        *service, world, nullptr, courseProblem,
        say(QT_TRANSLATE_NOOP("BrickSim", "Emulated board: %1"), options.board.value_or("")));
}

} // namespace

int main(int argc, char* argv[]) {
    stiromat::language::speakSystemLanguage();
    const Options options = Options::read(stiromat::cli::argumentsOf(argc, argv));
    if (options.exit)
        return stiromat::cli::finish(*options.exit);
    // An image that cannot be run is as wrong as a wrong argument.
    std::optional<stiromat::board::FirmwareImage> image;
    if (options.board) {
        try {
            image = stiromat::board::FirmwareImage::load(*options.board);
        } catch (const stiromat::board::FirmwareImageError& bad) {
            std::cerr << "brick-sim: " << fault(bad) << "\n";
            return 2;
        }
    }
    if (!options.headless && !stiromat::cli::displayAvailable()) {
        std::cerr << "brick-sim: "
                  << say(QT_TRANSLATE_NOOP("BrickSim",
                                           "no display for the course window; start it with "
                                           "--headless to serve without one"))
                  << "\n";
        return 1;
    }
    // A client that goes away mid-reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    stiromat::course_window::CourseChoice choice =
        stiromat::course_window::chooseCourse(options.course);
    if (!choice.problem.empty())
        std::cerr << "brick-sim: " << choice.problem << "\n";
    stiromat::sim::World world(std::move(choice.course), std::random_device()());
    using stiromat::brick_sim::said;
    try {
        if (image)
            return serveBoard(options, std::move(*image), world, choice.problem, argc, argv);
        return serveSimulator(options, world, choice.problem, argc, argv);
    } catch (const stiromat::peer::EndpointError& failure) {
        std::cerr << "brick-sim: " << said("Endpoints", failure.words, failure.values) << "\n";
    } catch (const stiromat::board::BoardError& failure) {
        std::cerr << "brick-sim: " << said("Board", failure.words, failure.values) << "\n";
    } catch (const std::runtime_error& failure) {
        std::cerr << "brick-sim: " << failure.what() << "\n";
    }
    return 1;
}
