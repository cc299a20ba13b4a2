// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim: the simulated brick on its course, served as a link protocol
// peer over TCP or over a pseudo-terminal that the serial backend opens,
// with the course window beside it unless it runs headless. With --board
// the brick is an Uno emulated on simavr running a firmware image, its
// serial line on the stream and its pins wired to the model.

#include "board/FirmwareImage.h"
#include "board/PacedBoard.h"
#include "brick-sim/BoardBridge.h"
#include "brick-sim/WindowedLoop.h"
#include "course-window/CourseFile.h"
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
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* Usage =
    "usage: brick-sim [--listen [HOST:]PORT | --pty] [--board FILE.hex] [--course PATH]\n"
    "                 [--headless] [--verbose]\n"
    "  --listen    serve over TCP (default 127.0.0.1:5055; PORT alone means loopback)\n"
    "  --pty       serve over a new pseudo-terminal and print its device path\n"
    "  --board     run the Uno firmware image FILE.hex (Intel HEX) on an emulated\n"
    "              ATmega328P whose pins drive the model; each client resets it\n"
    "  --course    drive the course drawn in PATH.png and PATH.txt (default: the\n"
    "              variable STIROMAT_COURSE, else the built-in course)\n"
    "  --headless  show no course window and need no display\n"
    "  --verbose   log each request to standard error; with --board, each line\n"
    "              either way and each change of an output, with the emulated time\n";

struct Options {
    stiromat::sim::ListenAddress listen{"127.0.0.1", 5055};
    bool listenGiven = false;
    std::string course;
    std::optional<std::string> board;
    bool pty = false;
    bool headless = false;
    bool verbose = false;
    bool help = false;
};

// Reads the arguments; the problem with them, or an empty text when they
// are fine.
std::string parse(int argc, char* argv[], Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // "--name VALUE" and "--name=VALUE" alike; nothing when the
        // argument is not that option.
        const auto value = [&](const std::string& name) -> std::optional<std::string> {
            if (argument.starts_with(name + "="))
                return argument.substr(name.size() + 1);
            if (argument == name && i + 1 < argc)
                return std::string(argv[++i]);
            return std::nullopt;
        };
        if (const auto address = value("--listen")) {
            options.listen = stiromat::sim::parseListenAddress(*address);
            options.listenGiven = true;
        } else if (const auto path = value("--course")) {
            options.course = *path;
        } else if (const auto image = value("--board")) {
            options.board = *image;
        } else if (argument == "--pty") {
            options.pty = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--listen" || argument == "--course" || argument == "--board") {
            return argument + " needs a value";
        } else {
            return "unknown argument \"" + argument + "\"";
        }
    }
    if (options.pty && options.listenGiven)
        return "--pty and --listen cannot be used together";
    if (options.board && options.board->empty())
        return "--board needs a firmware image";
    return {};
}

// Without a display Qt would abort with little to go on.
bool displayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

std::unique_ptr<stiromat::sim::Service> openService(const Options& options,
                                                    stiromat::sim::StreamPeer& server) {
    if (options.pty) {
        stiromat::sim::PseudoTerminal terminal = stiromat::sim::openPseudoTerminal();
        std::cout << terminal.device << std::endl;
        return std::make_unique<stiromat::sim::PtyService>(std::move(terminal), server);
    }
    stiromat::sim::Listener listener = stiromat::sim::listenOn(options.listen);
    if (!listener.loopback)
        std::cerr << "brick-sim: warning: listening on " << listener.address
                  << ", which is not loopback: anyone who can reach that address can drive the "
                     "model\n";
    std::cout << "Listening on " << listener.address << std::endl;
    return std::make_unique<stiromat::sim::TcpService>(std::move(listener), server);
}

// The simulated brick answers the requests itself.
int serveSimulator(const Options& options, stiromat::sim::World& world,
                   const std::string& courseProblem, int& argc, char* argv[]) {
    stiromat::sim::Simulator simulator(world);
    stiromat::sim::StreamServer server(simulator, options.verbose,
                                       stiromat::sim::steadyMilliseconds);
    const auto service = openService(options, server);
    if (options.headless)
        stiromat::sim::serveHeadless(*service);
    QApplication application(argc, argv);
    world.setSoundHook([](int) { QApplication::beep(); });
    return stiromat::sim::serveWithWindow(*service, world, &simulator, courseProblem);
}

// The firmware on the emulated board answers them, and its pins drive the
// model.
int serveBoard(const Options& options, stiromat::board::FirmwareImage image,
               stiromat::sim::World& world, const std::string& courseProblem, int& argc,
               char* argv[]) {
    stiromat::board::PacedBoard board(std::move(image));
    board.start();
    stiromat::sim::BoardBridge bridge(board, world, options.verbose ? &std::cerr : nullptr,
                                      std::cerr);
    const auto service = openService(options, bridge);
    if (options.headless)
        stiromat::sim::serveHeadless(*service);
    QApplication application(argc, argv);
    bridge.setBuzzerHook([] { QApplication::beep(); });
    return stiromat::sim::serveWithWindow(*service, world, nullptr, courseProblem,
                                          "Emulated board: " + options.board.value_or(""));
}

} // namespace

int main(int argc, char* argv[]) {
    Options options;
    std::string problem;
    try {
        problem = parse(argc, argv, options);
    } catch (const std::invalid_argument& bad) {
        problem = bad.what();
    }
    if (!problem.empty()) {
        std::cerr << "brick-sim: " << problem << "\n" << Usage;
        return 2;
    }
    if (options.help) {
        std::cout << Usage;
        return 0;
    }
    // An image that cannot be run is as wrong as a wrong argument.
    std::optional<stiromat::board::FirmwareImage> image;
    if (options.board) {
        try {
            image = stiromat::board::FirmwareImage::load(*options.board);
        } catch (const stiromat::board::FirmwareImageError& bad) {
            std::cerr << "brick-sim: " << bad.what() << "\n";
            return 2;
        }
    }
    if (!options.headless && !displayAvailable()) {
        std::cerr << "brick-sim: no display for the course window; start it with --headless "
                     "to serve without one\n";
        return 1;
    }
    // A client that goes away mid-reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    stiromat::sim::CourseChoice choice = stiromat::sim::chooseCourse(options.course);
    if (!choice.problem.empty())
        std::cerr << "brick-sim: " << choice.problem << "\n";
    stiromat::sim::World world(std::move(choice.course), std::random_device()());
    try {
        if (image)
            return serveBoard(options, std::move(*image), world, choice.problem, argc, argv);
        return serveSimulator(options, world, choice.problem, argc, argv);
    } catch (const std::runtime_error& failure) {
        std::cerr << "brick-sim: " << failure.what() << "\n";
        return 1;
    }
}
