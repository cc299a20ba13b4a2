#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace stiromat::test {

// A program the test starts, with extra environment variables and its
// standard output on a pipe. The destructor ends it with SIGTERM.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of its standard output, without the LF.
    std::optional<std::string> readLine(std::chrono::milliseconds within);
    bool running();
    // Sends SIGTERM and waits for the end.
    void terminate();

private:
    int pid_ = -1;
    int output_ = -1;
    std::string buffer_;
};

} // namespace stiromat::test
