// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/VirtualDisplay.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace stiromat::test {

namespace {

// Either trace is enough: the lock file or the socket of a server on that number.
bool taken(int display) {
    return std::filesystem::exists("/tmp/.X" + std::to_string(display) + "-lock") ||
           std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(display));
}

} // namespace

VirtualDisplay::VirtualDisplay(int width, int height) : VirtualDisplay({{width, height}}) {}

VirtualDisplay::VirtualDisplay(const std::vector<Size>& screens) {
    using namespace std::chrono_literals;
    // Test processes running side by side start their search at numbers of
    // their own; a number taken meanwhile makes the server end at once, and
    // the next one is tried.
    int display = 300 + static_cast<int>(::getpid() % 500);
    // Process 1234 starts at 300 + 234 = 534. Ten servers are tried at most; if each of them ends,
    // the constructor returns without throwing and running() says false, so a test must ask.
    for (int attempt = 0; attempt < 10; ++attempt, ++display) {
        while (taken(display))
            ++display;
        name_ = ":" + std::to_string(display);
        std::vector<std::string> arguments{name_};
        // One screen of 1024 by 768 gives "-screen 0 1024x768x24", the last number being the
        // colour depth in bits.
        for (std::size_t screen = 0; screen < screens.size(); ++screen)
            arguments.insert(arguments.end(), {"-screen", std::to_string(screen),
                                               std::to_string(screens[screen].width) + "x" +
                                                   std::to_string(screens[screen].height) + "x24"});
        arguments.insert(arguments.end(), {"-nolisten", "tcp"});
        server_ = std::make_unique<ChildProcess>("/usr/bin/Xvfb", arguments);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        // The socket shows that the server can be reached. The wait also ends when the server
        // does, or after 100 rounds of 50 ms, about five seconds.
        for (int i = 0; i < 100 && server_->running() && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(50ms);
        // A server that has ended, as on a number lost to another process, leads to the next
        // attempt, whose process takes its place in server_.
        if (server_->running())
            return;
    }
}

std::vector<std::string> VirtualDisplay::environment() const {
    return {"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
}

} // namespace stiromat::test
