// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/LineBuffer.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::test {

// A program the test starts, in an English locale (LANG=C.UTF-8, no LC_ALL,
// LC_MESSAGES or LANGUAGE), with extra environment variables and its
// standard output on a pipe, its standard error too when asked. The
// destructor ends it with SIGTERM.
class ChildProcess {
public:
    enum class Errors { Inherited, Captured };

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {},
                 Errors errors = Errors::Inherited);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its standard output, without the LF.
    std::optional<std::string> readLine(std::chrono::milliseconds within);
    // The next line of its standard error, without the LF; only with
    // Errors::Captured.
    std::optional<std::string> readErrorLine(std::chrono::milliseconds within);
    // Everything it writes to standard error until it closes it or the
    // time is up; only with Errors::Captured.
    std::string readErrors(std::chrono::milliseconds within);
    bool running();
    // Its wait status once it has ended within the time, else nothing.
    std::optional<int> waitForEnd(std::chrono::milliseconds within);
    int pid() const { return pid_; }
    // The processor time it has used so far, in seconds; -1 when it cannot
    // be read.
    double processorSeconds() const;
    // Sends SIGTERM and waits for the end.
    void terminate();

private:
    int pid_ = -1;
    int outputFd_ = -1;
    int errorsFd_ = -1;
    LineBuffer output_;
    LineBuffer errors_;
};

} // namespace stiromat::test
