// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/LineBuffer.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace stiromat::test {

// The far end of a link for tests: a loopback TCP listener on a free port,
// or a pseudo-terminal reached through a symbolic link that can be pointed
// at a fresh terminal, as a replugged adapter would appear. A script runs
// on its own thread and talks to the library with plain system calls.
class ScriptedPeer {
public:
    enum class Medium { Tcp, Pty };
    using Clock = std::chrono::steady_clock;

    explicit ScriptedPeer(Medium medium);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // The port name under which the library reaches this peer.
    std::string portName() const;

    // Starts the script; waitDone joins it.
    void start(std::function<void(ScriptedPeer&)> script);
    void waitDone();

    // For scripts: waits for a client (TCP) or a fresh terminal (pty).
    bool accept(std::chrono::milliseconds within = std::chrono::seconds(5));
    // The next request line without its LF; nothing when the stream ends
    // or the time is up.
    std::optional<std::string> readLine(std::chrono::milliseconds within = std::chrono::seconds(5));
    // Reads a line and records a problem unless it is the expected one.
    void expect(const std::string& line);
    void send(const std::string& bytes);
    // Ends the stream as a pulled cable or a vanished peer would.
    void hangUp();
    // Checks that nothing arrives for a while.
    void expectSilence(std::chrono::milliseconds during);

    std::vector<std::string> problems() const;
    std::vector<std::string> received() const;

private:
    void problem(const std::string& text);
    void openTerminal();

    Medium medium_;
    int listener_ = -1;
    int stream_ = -1;
    // The pseudo-terminal made with the peer counts as its first client.
    bool fresh_ = true;
    std::string address_;
    std::string directory_;
    LineBuffer lines_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> problems_;
    std::vector<std::string> received_;
};

} // namespace stiromat::test
