// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace stiromat::test {

namespace {
// Plays the far end of a link by a script on its own thread, over loopback TCP or a
// pseudo-terminal reached through a symbolic link. The constructor makes the address usable,
// start() runs the script, and the script calls accept() before it reads or sends. What goes wrong
// is noted rather than thrown, so the script runs on and the test asks for problems() afterwards.
// Those notes and the received lines are shared between threads under mutex_; the stream is the
// script's while it runs.
constexpr std::chrono::milliseconds Step{10};
} // namespace

ScriptedPeer::ScriptedPeer(Medium medium) : medium_(medium) {
    if (medium_ == Medium::Tcp) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 4) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on loopback");
        // The port was left 0 for the system to choose, so the address is made from what
        // getsockname gave.
        address_ = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        return;
    }
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char pattern[] = "/tmp/stiromat-peer-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a directory");
    directory_ = pattern;
    address_ = "serial:" + directory_ + "/brick";
    // Opened already here, so that a client can open the name before the script gets to accept().
    openTerminal();
}

ScriptedPeer::~ScriptedPeer() {
    // The script uses the descriptors and the directory, so it must have ended before they go. A
    // script that does not return holds up the destructor.
    waitDone();
    if (stream_ >= 0)
        ::close(stream_);
    if (listener_ >= 0)
        ::close(listener_);
    if (!directory_.empty())
        std::filesystem::remove_all(directory_);
}

std::string ScriptedPeer::portName() const {
    return address_;
}

void ScriptedPeer::start(std::function<void(ScriptedPeer&)> script) {
    thread_ = std::thread([this, script = std::move(script)] { script(*this); });
}

void ScriptedPeer::waitDone() {
    // Makes a second call, or one without a started script, do nothing.
    if (thread_.joinable())
        thread_.join();
}

void ScriptedPeer::openTerminal() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        tcgetattr(master, &settings) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    // Without raw mode the terminal would echo sent bytes back to this side and change line ends
    // on the way.
    cfmakeraw(&settings);
    tcsetattr(master, TCSANOW, &settings);
    const std::filesystem::path link = directory_ + "/brick";
    // A link cannot be made over an existing name, and on a reconnect the old one is still there.
    std::filesystem::remove(link);
    std::filesystem::create_symlink(ptsname(master), link);
    stream_ = master;
    lines_.clear();
}

bool ScriptedPeer::accept(std::chrono::milliseconds within) {
    if (medium_ == Medium::Pty) {
        // The terminal in place is taken as it is while fresh_ is set; clearing it makes the next
        // accept() replace the terminal. Neither way waits for a client.
        if (std::exchange(fresh_, false))
            return true;
        // The old terminal vanishes and a new one appears under the same name.
        if (stream_ >= 0)
            ::close(stream_);
        openTerminal();
        return true;
    }
    pollfd watched{listener_, POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(within.count())) <= 0) {
        problem("no client connected");
        return false;
    }
    // One connection at a time: a newly accepted client replaces the one before.
    if (stream_ >= 0)
        ::close(stream_);
    stream_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    const int yes = 1;
    // Sends small replies at once instead of letting TCP gather them.
    setsockopt(stream_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Half a line from the old connection must not become the start of the new one's first line.
    lines_.clear();
    return stream_ >= 0;
}

std::optional<std::string> ScriptedPeer::readLine(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    while (stream_ >= 0) {
        // Short waits, so that a pseudo-terminal without a client is looked
        // at again soon.
        auto got = lines_.next(stream_, std::min(deadline, Clock::now() + 5 * Step));
        if (got.status == LineBuffer::Status::Line) {
            // Each line read is recorded, also those taken by expect() and expectSilence(). The
            // copy goes in before the line is moved out.
            std::lock_guard lock(mutex_);
            received_.push_back(got.line);
            return std::move(got.line);
        }
        // Tells the real deadline from the end of a short 50 ms wait, after which the loop just
        // goes on.
        if (Clock::now() >= deadline)
            return std::nullopt;
        if (got.status == LineBuffer::Status::Ended) {
            // No client has the terminal open (yet, or any more).
            if (medium_ != Medium::Pty)
                return std::nullopt;
            // Reading a terminal that no client has open fails at once, so without this pause the
            // loop would spin until the deadline.
            std::this_thread::sleep_for(Step);
        }
    }
    return std::nullopt;
}

void ScriptedPeer::expect(const std::string& line) {
    // A line that differs is used up all the same, so the next expect() looks at the one after it.
    const auto got = readLine();
    if (!got)
        problem("expected \"" + line + "\", got nothing");
    else if (*got != line)
        problem("expected \"" + line + "\", got \"" + *got + "\"");
}

void ScriptedPeer::send(const std::string& bytes) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
        // May take part of the bytes; the rest is tried again until none is left.
        const ssize_t written = ::write(stream_, rest.data(), rest.size());
        if (written <= 0) {
            problem("cannot send");
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ScriptedPeer::hangUp() {
    if (stream_ >= 0)
        ::close(stream_);
    // With -1, readLine() gives nothing at once, and neither accept() nor the destructor closes
    // the descriptor again.
    stream_ = -1;
}

void ScriptedPeer::expectSilence(std::chrono::milliseconds during) {
    // Waits the whole time when nothing comes, but ends at the first line.
    if (const auto line = readLine(during))
        problem("unexpected \"" + *line + "\"");
}

void ScriptedPeer::problem(const std::string& text) {
    std::lock_guard lock(mutex_);
    problems_.push_back(text);
}

std::vector<std::string> ScriptedPeer::problems() const {
    // The copy is made under the lock, so the test can ask while the script still runs.
    std::lock_guard lock(mutex_);
    return problems_;
}

std::vector<std::string> ScriptedPeer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

} // namespace stiromat::test
