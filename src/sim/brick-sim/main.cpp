// brick-sim: the simulated brick served as a link protocol peer, over TCP
// or over a pseudo-terminal that the serial backend opens.

#include "sim/Simulator.h"
#include "sim/brick-sim/Endpoints.h"
#include "sim/brick-sim/SimulatedModel.h"
#include "sim/brick-sim/StreamServer.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* Usage =
    "usage: brick-sim [--listen [HOST:]PORT | --pty] [--verbose] [--headless]\n"
    "  --listen  serve over TCP (default 127.0.0.1:5055; PORT alone means loopback)\n"
    "  --pty     serve over a new pseudo-terminal and print its device path\n"
    "  --verbose log each request to standard error\n"
    "  --headless show no window\n";

struct Options {
    std::string listen = "127.0.0.1:5055";
    bool pty = false;
    bool verbose = false;
};

bool parse(int argc, char* argv[], Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--listen" && i + 1 < argc)
            options.listen = argv[++i];
        else if (argument == "--pty")
            options.pty = true;
        else if (argument == "--verbose")
            options.verbose = true;
        else if (argument == "--headless")
            continue; // There is no window to leave out yet.
        else
            return false;
    }
    return true;
}

void serveTcp(const std::string& where, stiromat::sim::StreamServer& server) {
    const stiromat::sim::Listener listener = stiromat::sim::listenOn(where);
    std::cout << "Listening on " << listener.address << std::endl;
    while (true) {
        pollfd watched{listener.fd, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(server.IdleStep.count())) <= 0) {
            server.idle();
            continue;
        }
        const int client = ::accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int yes = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        server.serve(client);
        ::close(client);
    }
}

void servePty(stiromat::sim::StreamServer& server) {
    const stiromat::sim::PseudoTerminal terminal = stiromat::sim::openPseudoTerminal();
    std::cout << terminal.device << std::endl;
    // Until a client opens the device, and after it closes it, the master
    // side reads as hung up; serve returns at once and the loop waits.
    while (true) {
        server.serve(terminal.master);
        server.idle();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << Usage;
        return 2;
    }
    // A client that goes away mid-reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    const auto model = stiromat::sim::simulatedModel();
    stiromat::sim::Simulator simulator(*model);
    stiromat::sim::StreamServer server(simulator, options.verbose);
    try {
        if (options.pty)
            servePty(server);
        else
            serveTcp(options.listen, server);
    } catch (const std::runtime_error& failure) {
        std::cerr << "brick-sim: " << failure.what() << "\n";
        return 1;
    }
}
