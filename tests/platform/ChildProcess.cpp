/*
 * Starts a program with posix_spawn and reads its standard output line by line through a pipe,
 * each wait bounded by a deadline. The constructor builds the argument and environment arrays and
 * keeps the read end; readLine buffers whatever arrives beyond the line it returns. A positive
 * pid_ means a child not yet waited for: both running and terminate reset it to -1 once they have
 * collected it, so terminate may be called again and the destructor may follow either.
 */
#include "ChildProcess.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace stiromat::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe");
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The array points into the strings' own storage, so argumentTexts must not change or go out
    // of scope before the spawn.
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // Variables given here replace inherited ones of the same name.
    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry; ++entry) {
        const std::string inherited = *entry;
        // The name keeps its '=': "PATH=/bin" gives "PATH=", which a given "PATHEXT=x" does not
        // start with.
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : environment)
            replaced = replaced || given.starts_with(name);
        if (!replaced)
            environmentTexts.push_back(inherited);
    }
    environmentTexts.insert(environmentTexts.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // The program is taken as a path, with no search through PATH; the error comes back as the
    // return value, not in errno.
    const int failed =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The write end is closed here too, since read reports the end of output only when no writer
    // is left.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
    terminate();
    ::close(output_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (true) {
        // The buffer is searched before waiting, because one read may bring several lines: after
        // "a\nb\n" the second call returns "b" without touching the pipe.
        if (const auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        // Only what is left of the time is waited for, so output that trickles in without an LF
        // cannot extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{output_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char bytes[256];
        const ssize_t count = ::read(output_, bytes, sizeof bytes);
        // At the end of output an unfinished last line stays in the buffer and is not returned.
        if (count <= 0)
            return std::nullopt;
        buffer_.append(bytes, static_cast<std::size_t>(count));
    }
}

bool ChildProcess::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs. Once it returns the pid the child is
    // reaped and the number may be reused, so it is forgotten here and terminate cannot signal
    // another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::terminate() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace stiromat::test
