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

// The path of tools/event-broker.sh.
std::string eventBrokerScript();

// What tools/event-broker.sh did when run with these arguments (and
// variables), its standard error in English unless the variables say
// otherwise.
struct ScriptRun {
    int status = -1; // its exit status; -1 when it did not end by itself
    std::string errors;
};
ScriptRun runEventBrokerScript(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment = {});

// A real Mosquitto for one test, configured by tools/event-broker.sh for
// the event and stations given, on a free loopback port, plain as the
// script makes it there or with TLS when asked: started, frozen (SIGSTOP),
// thawed, stopped and started again on the same files.
class EventBroker {
public:
    enum class Transport { Plain, Tls };

    EventBroker(const std::string& event, const std::vector<std::string>& stations,
                Transport transport = Transport::Plain);
    ~EventBroker();

    bool valid() const { return valid_; }
    bool tls() const { return transport_ == Transport::Tls; }
    int port() const { return port_; }
    // mqtt:// or, with TLS, mqtts://USER@127.0.0.1:PORT.
    std::string url(const std::string& user) const;
    std::string password(const std::string& user) const;
    // The script's folder, and in it the certificate authority a TLS
    // broker's stations hold.
    std::string folder() const;
    std::string caFile() const { return folder() + "/ca.crt"; }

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
    Transport transport_;
    int port_ = 0;
    bool valid_ = false;
};

// A port nobody listens on now.
int freeLoopbackPort();

} // namespace stiromat::test
