// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts a program with its standard output, and if asked its standard error, on pipes, and hands
// the caller its lines, its end and its processor time. The constructor builds the argument and
// environment arrays, spawns the child and keeps the read ends of the pipes. All later calls share
// the process id, which becomes -1 as soon as one of them has collected the child, so its wait
// status can be had only once.
extern char** environ;

namespace stiromat::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, Errors errors) {
    // Both ends are close-on-exec, so the child keeps only the copies made on its standard
    // descriptors below.
    int pipeEnds[2];
    int errorEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0 ||
        (errors == Errors::Captured && ::pipe2(errorEnds, O_CLOEXEC) != 0))
        throw std::runtime_error("pipe");
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings themselves, so argumentTexts must not change from here
    // until the spawn.
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    // Variables given here replace inherited ones of the same name. The
    // program speaks English, whatever the tester's locale, unless the test
    // gives a locale of its own.
    std::vector<std::string> given{"LANG=C.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="};
    given.insert(given.end(), environment.begin(), environment.end());
    std::vector<std::string> environmentTexts;
    for (char** entry = environ; *entry; ++entry) {
        const std::string inherited = *entry;
        // The name keeps its '=', so that "LANG=" does not match "LANGUAGE=en".
        const std::string name = inherited.substr(0, inherited.find('=') + 1);
        bool replaced = false;
        for (const std::string& variable : given)
            replaced = replaced || variable.starts_with(name);
        if (!replaced)
            environmentTexts.push_back(inherited);
    }
    // Of a variable given twice, the test's own comes last and wins.
    for (const std::string& variable : given) {
        const std::string name = variable.substr(0, variable.find('=') + 1);
        std::erase_if(environmentTexts,
                      [&](const std::string& text) { return text.starts_with(name); });
        environmentTexts.push_back(variable);
    }
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (errors == Errors::Captured)
        posix_spawn_file_actions_adddup2(&actions, errorEnds[1], STDERR_FILENO);
    // The program must be given as a path, as posix_spawn does not search PATH. It returns an
    // error number, 0 for success.
    const int failed =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent must close its write ends, or reading would never meet the end of the output
    // after the child has gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    outputFd_ = pipeEnds[0];
    if (errors == Errors::Captured) {
        ::close(errorEnds[1]);
        errorsFd_ = errorEnds[0];
    }
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
    // The child ends while its pipes can still be read, so its last output does not bring it
    // SIGPIPE.
    terminate();
    ::close(outputFd_);
    if (errorsFd_ >= 0)
        ::close(errorsFd_);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds within) {
    auto got = output_.next(outputFd_, LineBuffer::Clock::now() + within);
    if (got.status != LineBuffer::Status::Line)
        return std::nullopt;
    return std::move(got.line);
}

std::optional<std::string> ChildProcess::readErrorLine(std::chrono::milliseconds within) {
    if (errorsFd_ < 0)
        return std::nullopt;
    auto got = errors_.next(errorsFd_, LineBuffer::Clock::now() + within);
    if (got.status != LineBuffer::Status::Line)
        return std::nullopt;
    return std::move(got.line);
}

// One deadline covers all lines together, not each line anew. What was gathered by then is
// returned, each line with its LF put back.
std::string ChildProcess::readErrors(std::chrono::milliseconds within) {
    const auto deadline = LineBuffer::Clock::now() + within;
    std::string text;
    if (errorsFd_ < 0)
        return text;
    while (true) {
        auto got = errors_.next(errorsFd_, deadline);
        if (got.status != LineBuffer::Status::Line)
            return text;
        text += got.line + "\n";
    }
}

// Polls every 10 ms and looks once even when given no time. The result is the raw wait status, to
// be taken apart with WIFEXITED and the like. A child already collected gives nothing.
std::optional<int> ChildProcess::waitForEnd(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (pid_ > 0) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// Finding the child ended also collects it and drops its status, so waitForEnd() has nothing to
// return afterwards.
bool ChildProcess::running() {
    if (pid_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// Waits without a limit: a child stopped by SIGSTOP must be continued first, since it acts on
// SIGTERM only then.
void ChildProcess::terminate() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

double ChildProcess::processorSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The program name in parentheses may hold blanks; the fields after it
    // begin with the third, the state. utime and stime are the 14th and
    // 15th, in clock ticks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    // Three blanks fill the places 0 to 2, so that the state lands at index 3 and each index
    // equals the field's number.
    std::vector<std::string> field{"", "", ""};
    for (std::string each; fields >> each;)
        field.push_back(each);
    if (field.size() <= 15)
        return -1;
    // With 100 ticks a second, a utime of 150 and an stime of 50 make 2.0 seconds.
    return (std::stod(field[14]) + std::stod(field[15])) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

} // namespace stiromat::test
