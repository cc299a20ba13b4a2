// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ChildProcess.h"
#include "support/OffscreenPlatform.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace stiromat::test {

using namespace std::chrono_literals;

// brick-sim running a firmware image on the emulated board behind a
// pseudo-terminal, on the straight test course, headless or beside its
// course window on Qt's offscreen platform, in English unless given a
// locale. Its log is kept in a pipe until read; one that outgrows the pipe
// holds brick-sim up, so a test that sends much asks for no log.
struct ServedBoard {
    enum class Log { Verbose, Quiet };
    enum class Window { None, Offscreen };
    enum class Reach { Pty, Tcp };

    ChildProcess program;
    // The pseudo-terminal's device, or the TCP port on the loopback address.
    std::string device;
    std::uint16_t port = 0;

    explicit ServedBoard(const std::string& image, Log log = Log::Verbose,
                         Window window = Window::None, Reach reach = Reach::Pty,
                         const std::vector<std::string>& locale = {})
        : program(BRICK_SIM_PROGRAM, arguments(image, log, window, reach),
                  environment(window, locale), ChildProcess::Errors::Captured) {
        const std::string announced = program.readLine(30s).value_or("");
        if (reach == Reach::Pty)
            device = announced;
        else if (const auto colon = announced.rfind(':'); colon != std::string::npos)
            port = static_cast<std::uint16_t>(std::stoi(announced.substr(colon + 1)));
    }

    static std::vector<std::string> environment(Window window,
                                                const std::vector<std::string>& locale) {
        std::vector<std::string> all = {window == Window::None ? "QT_QPA_PLATFORM="
                                                               : OffscreenPlatform};
        all.insert(all.end(), locale.begin(), locale.end());
        return all;
    }

    static std::vector<std::string> arguments(const std::string& image, Log log, Window window,
                                              Reach reach) {
        std::vector<std::string> all = {"--board", image, "--course", STRAIGHT_COURSE};
        if (reach == Reach::Pty)
            all.push_back("--pty");
        else
            all.insert(all.end(), {"--listen", "127.0.0.1:0"});
        if (log == Log::Verbose)
            all.push_back("--verbose");
        if (window == Window::None)
            all.push_back("--headless");
        return all;
    }

    // One line of the verbose log: the emulated time and what it says.
    struct LogLine {
        std::chrono::milliseconds at;
        std::string text;
    };

    // The log's stamped lines so far: each is "brick-sim: S.mmm s TEXT".
    std::vector<LogLine> log(std::chrono::milliseconds within = 300ms) {
        const std::string errors = program.readErrors(within);
        std::vector<LogLine> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = errors.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = errors.substr(start, end - start);
            long long seconds = 0;
            int milliseconds = 0;
            int used = 0;
            if (std::sscanf(line.c_str(), "brick-sim: %lld.%3d s %n", &seconds, &milliseconds,
                            &used) == 2 &&
                used > 0)
                lines.push_back({std::chrono::milliseconds(seconds * 1000 + milliseconds),
                                 line.substr(static_cast<std::size_t>(used))});
        }
        return lines;
    }

    // Looks at the log until it has said each of the texts, for a generous
    // while; true when it did. The lines read on the way are gone.
    bool awaitLog(std::vector<std::string> texts, std::chrono::milliseconds within = 10s) {
        const auto giveUp = std::chrono::steady_clock::now() + within;
        while (!texts.empty() && std::chrono::steady_clock::now() < giveUp)
            for (const LogLine& line : log(50ms))
                std::erase(texts, line.text);
        return texts.empty();
    }
};

// A client of the pseudo-terminal as a serial line is used, or of a TCP
// port: bytes out, bytes in, every byte received kept in order.
class StreamClient {
public:
    // The device opened as a serial line.
    explicit StreamClient(const std::string& device)
        : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) {}
    // Connected to a TCP port on this machine.
    explicit StreamClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::fcntl(fd_, F_SETFL, O_NONBLOCK) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~StreamClient() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    StreamClient(const StreamClient&) = delete;
    StreamClient& operator=(const StreamClient&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Writes all the bytes, taking in what comes meanwhile, as a serial
    // line carries both ways at once.
    void send(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written > 0)
                done += static_cast<std::size_t>(written);
            else if (written < 0 && errno != EAGAIN && errno != EINTR)
                return;
            else if (wait(POLLIN, 10ms))
                receive();
        }
    }

    // Writes what the stream takes now, without waiting: as much of the
    // bytes as fits.
    void sendWhatFits(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written <= 0 && errno != EINTR)
                return;
            if (written > 0)
                done += static_cast<std::size_t>(written);
        }
    }

    // Everything received until `count` bytes have come in all, or the
    // time is up.
    std::string bytes(std::size_t count, std::chrono::milliseconds within = 5s) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (received_.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !wait(POLLIN, left))
                break;
            receive();
        }
        return received_;
    }

    // The next whole line received, without its LF; nothing when none came
    // within the time.
    std::optional<std::string> line(std::chrono::milliseconds within = 5s) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (true) {
            const auto end = received_.find('\n', taken_);
            if (end != std::string::npos) {
                std::string text = received_.substr(taken_, end - taken_);
                taken_ = end + 1;
                return text;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !wait(POLLIN, left))
                return std::nullopt;
            receive();
        }
    }

    // The next line that is not a comment.
    std::optional<std::string> reply(std::chrono::milliseconds within = 5s) {
        while (auto next = line(within))
            if (next->empty() || next->front() != '#')
                return next;
        return std::nullopt;
    }

    // Sends one request line and gives the reply.
    std::optional<std::string> ask(const std::string& request) {
        send(request + "\n");
        return reply();
    }

    const std::string& received() const { return received_; }

private:
    void receive() {
        char bytes[4096];
        const ssize_t count = ::read(fd_, bytes, sizeof bytes);
        if (count > 0)
            received_.append(bytes, static_cast<std::size_t>(count));
    }

    bool wait(short events, std::chrono::milliseconds within) {
        pollfd entry{fd_, events, 0};
        return ::poll(&entry, 1, static_cast<int>(within.count())) == 1;
    }

    int fd_;
    std::string received_;
    std::size_t taken_ = 0;
};

inline bool built(const std::string& path) {
    return !path.empty() && std::filesystem::exists(path);
}

} // namespace stiromat::test
