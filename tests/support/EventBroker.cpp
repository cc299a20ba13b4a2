// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EventBroker.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace stiromat::test {

// Runs a real mosquitto for a test on a loopback port that the kernel picks, since binding to port
// 0 leaves the choice to it. The constructor has the script write the configuration and reads the
// passwords back from its credentials file; only then is the broker valid and can start() launch
// it. Port, folder and passwords stay the same through stop() and another start(), so clients can
// come back with the same settings.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

namespace {

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

std::string eventBrokerScript() {
    return std::string(STIROMAT_SOURCE_DIR) + "/tools/event-broker.sh";
}

// Standard error is read to its end before the wait, so a script with much to say cannot block on
// a full pipe. Each of the two steps has 60 seconds of its own. A script ended by a signal or
// still running then leaves the status at -1, and the ChildProcess destructor ends one still
// running.
ScriptRun runEventBrokerScript(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment) {
    ChildProcess script(eventBrokerScript(), arguments, environment,
                        ChildProcess::Errors::Captured);
    ScriptRun run;
    run.errors = script.readErrors(std::chrono::seconds(60));
    const auto status = script.waitForEnd(std::chrono::seconds(60));
    if (status && WIFEXITED(*status))
        run.status = WEXITSTATUS(*status);
    return run;
}

EventBroker::EventBroker(const std::string& event, const std::vector<std::string>& stations,
                         Transport transport)
    : folder_(std::make_unique<TempFolder>()), transport_(transport) {
    port_ = freeLoopbackPort();
    if (!folder_->valid())
        return;
    std::vector<std::string> arguments{"--listen", "127.0.0.1:" + std::to_string(port_)};
    if (transport == Transport::Tls)
        arguments.push_back("--tls");
    arguments.insert(arguments.end(), {folder(), event});
    arguments.insert(arguments.end(), stations.begin(), stations.end());
    const ScriptRun run = runEventBrokerScript(arguments);
    if (run.status != 0) {
        std::fputs(run.errors.c_str(), stderr);
        return;
    }
    // User and password alternate, parted by white space. A file that is absent or empty leaves
    // the map empty and the broker invalid.
    std::ifstream credentials(folder_->file("broker/credentials"));
    std::string user;
    std::string password;
    while (credentials >> user >> password)
        passwords_[user] = password;
    valid_ = !passwords_.empty();
}

// A frozen broker would never act on the SIGTERM that ChildProcess sends and waits on. The process
// member is declared after the folder and so is destroyed before it.
EventBroker::~EventBroker() {
    if (process_)
        thaw();
}

std::string EventBroker::url(const std::string& user) const {
    return (tls() ? "mqtts://" : "mqtt://") + user + "@127.0.0.1:" + std::to_string(port_);
}

std::string EventBroker::folder() const {
    return folder_->file("broker");
}

std::string EventBroker::password(const std::string& user) const {
    const auto found = passwords_.find(user);
    return found == passwords_.end() ? std::string() : found->second;
}

// The shell replaces itself by exec, so the process id is mosquitto's own and signals reach it
// directly. The log is appended to and outlasts a restart. Call stop() before starting again, as
// the new process is spawned before the old one is let go.
bool EventBroker::start() {
    // Its log goes to a file beside its configuration, for a failing test.
    process_ = std::make_unique<ChildProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "exec mosquitto -c \"$0\" 2>>\"$1\"",
                                            folder_->file("broker/mosquitto.conf"),
                                            folder_->file("broker/log")});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A broker that ends early, say over a bad configuration, fails at once instead of using up
    // the 20 seconds.
    while (std::chrono::steady_clock::now() < until) {
        if (accepts(port_))
            return true;
        if (!process_->running())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void EventBroker::stop() {
    if (!process_)
        return;
    thaw();
    process_->terminate();
    process_.reset();
}

void EventBroker::signal(int number) {
    if (process_)
        ::kill(process_->pid(), number);
}

} // namespace stiromat::test
