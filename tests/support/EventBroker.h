// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stiromat::test {

class ChildProcess;
class TempFolder;

// A real Mosquitto for one test, configured by tools/event-broker.sh for
// the event and stations given, on a free loopback port: started, frozen
// (SIGSTOP), thawed, stopped and started again on the same files.
class EventBroker {
public:
    EventBroker(const std::string& event, const std::vector<std::string>& stations);
    ~EventBroker();

    bool valid() const { return valid_; }
    int port() const { return port_; }
    std::string url(const std::string& user) const;
    std::string password(const std::string& user) const;

    // Starts mosquitto and waits until it takes connections.
    bool start();
    // Ends it with SIGTERM, which saves its messages.
    void stop();
    void freeze() { signal(SIGSTOP); }
    void thaw() { signal(SIGCONT); }

private:
    void signal(int number);

    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<ChildProcess> process_;
    std::map<std::string, std::string> passwords_;
    int port_ = 0;
    bool valid_ = false;
};

// A port nobody listens on now.
int freeLoopbackPort();

} // namespace stiromat::test
