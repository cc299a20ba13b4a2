// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageAbuse.h"

#include "support/ResidentMemory.h"
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::scoreboard::test {

namespace {

using Clock = std::chrono::steady_clock;

// A socket connecting to the port without waiting, or -1.
int startConnecting(std::uint16_t port) {
    // Non-blocking, so that connect() returns at once and one thread can hold many connections;
    // the callers learn from poll() how each one fares.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EINPROGRESS is the usual answer of a non-blocking connect and no failure: the handshake goes
    // on by itself.
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Makes one of six kinds of request: plain junk, odd methods and paths, a long header, a patchy
// WebSocket upgrade, headers that never end, or many requests in one go. All chance comes from the
// caller's generator, so its seed decides what is sent.
std::string hostileRequest(std::mt19937& random) {
    const auto pick = [&](const auto& choices) {
        return choices[std::uniform_int_distribution<std::size_t>(0,
                                                                  std::size(choices) - 1)(random)];
    };
    const auto bytes = [&](std::size_t most) {
        std::string junk(std::uniform_int_distribution<std::size_t>(1, most)(random), '\0');
        for (char& c : junk)
            c = static_cast<char>(random());
        return junk;
    };
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    static const char* const methods[] = {"GET", "POST",  "PUT",     "DELETE",  "BREW",
                                          "get", "TRACE", "OPTIONS", "CONNECT", "\x01\x02"};
    static const char* const paths[] = {"/",    "/live", "/scores.json", "/../../etc/passwd",
                                        "/%00", "*",     "/live?x=%zz",  "//board.js#x"};
    static const std::size_t headerSizes[] = {1000, 60 * 1024, 200 * 1024, 1 << 20};
    static const char* const upgrade[] = {"Upgrade: websocket\r\n",
                                          "Connection: Upgrade\r\n",
                                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n",
                                          "Sec-WebSocket-Version: 13\r\n",
                                          "Sec-WebSocket-Version: 99\r\n",
                                          "Content-Length: 100\r\n"};
    switch (random() % 6) {
    case 0:
        return bytes(8 * 1024);
    case 1:
        return std::string(pick(methods)) + " " + pick(paths) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    case 2:
        return "GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(pick(headerSizes), 'a') +
               "\r\n\r\n";
    case 3: {
        std::string request = std::string("GET ") + pick(paths) + " HTTP/1.1\r\nHost: x\r\n";
        // Each line is in or out by itself, so the upgrade may lack its key, name both version 13
        // and 99, or announce 100 bytes that do not follow.
        for (const char* line : upgrade)
            if (chance(60))
                request += line;
        return request + "\r\n" + (chance(50) ? bytes(300) : "");
    }
    case 4:
        // No blank line ends these headers, so the server is left waiting until it gives up or the
        // sender's time runs out.
        return "GET / HTTP/1.1\r\nHost: x\r\n";
    default: {
        std::string many;
        for (int n = std::uniform_int_distribution<int>(2, 40)(random); n > 0; --n)
            many += "GET /scores.json HTTP/1.1\r\nHost: x\r\n\r\n";
        return many;
    }
    }
}

// One connection under way: sent counts the bytes of request already written, and a socket of -1
// marks it closed and ready to be erased.
struct Hostile {
    int socket = -1;
    std::string request;
    std::size_t sent = 0;
    Clock::time_point opened;
};

} // namespace

// Sockets that could not be made are left out, so there may be fewer than count.
IdleConnections::IdleConnections(std::uint16_t port, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n)
        if (const int socket = startConnecting(port); socket >= 0)
            sockets_.push_back(socket);
}

IdleConnections::~IdleConnections() {
    for (const int socket : sockets_)
        ::close(socket);
}

// A connection that is made is writable without an error; a refused one reports POLLERR as well.
// The timeout of 0 makes this a snapshot. The kernel completes the handshake, so a connection
// counted here need not have been accepted by the server yet.
std::size_t IdleConnections::connected() {
    std::vector<pollfd> polls;
    for (const int socket : sockets_)
        polls.push_back({socket, POLLOUT, 0});
    ::poll(polls.data(), polls.size(), 0);
    return static_cast<std::size_t>(std::count_if(polls.begin(), polls.end(), [](const pollfd& p) {
        return (p.revents & POLLOUT) != 0 && (p.revents & POLLERR) == 0;
    }));
}

void sendHostileRequests(std::uint16_t port, int count, int atOnce,
                         std::chrono::milliseconds each) {
    std::mt19937 random(20240518);
    std::vector<Hostile> open;
    int started = 0;
    while (started < count || !open.empty()) {
        while (started < count && static_cast<int>(open.size()) < atOnce) {
            // Counted before the attempt, so that a socket that fails still uses up its turn and
            // the loop ends.
            ++started;
            if (const int socket = startConnecting(port); socket >= 0)
                open.push_back({socket, hostileRequest(random), 0, Clock::now()});
        }
        // polls[n] belongs to open[n], so open must not change in size or order until the loop
        // over both is done; closed connections are erased only after it.
        std::vector<pollfd> polls;
        for (const Hostile& h : open)
            polls.push_back({h.socket, static_cast<short>(POLLIN | POLLOUT), 0});
        ::poll(polls.data(), polls.size(), 10);
        for (std::size_t n = 0; n < open.size(); ++n) {
            Hostile& h = open[n];
            // Time runs from the opening, whether or not the server has answered, so a connection
            // that it keeps open ends too.
            bool done = Clock::now() - h.opened >= each;
            if (polls[n].revents & POLLOUT && h.sent < h.request.size()) {
                // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
                // SIGPIPE that would end the test. After a short write, the next round carries on
                // from sent.
                const ssize_t wrote = ::send(h.socket, h.request.data() + h.sent,
                                             h.request.size() - h.sent, MSG_NOSIGNAL);
                if (wrote > 0)
                    h.sent += static_cast<std::size_t>(wrote);
            }
            if (polls[n].revents & POLLIN) {
                char answer[4096];
                // The answer is read and thrown away; 0 means that the server closed the
                // connection, less than 0 an error.
                done = done || ::recv(h.socket, answer, sizeof answer, 0) <= 0;
            }
            done = done || (polls[n].revents & (POLLERR | POLLHUP)) != 0;
            if (done) {
                ::close(h.socket);
                h.socket = -1;
            }
        }
        std::erase_if(open, [](const Hostile& h) { return h.socket < 0; });
    }
}

DescriptorLimit::DescriptorLimit(rlim_t soft) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit changed = saved_;
    // A soft limit above the hard one would be refused: asked for 5000 under a hard limit of 4096,
    // this sets 4096. rlim_max stays as it was, so that the destructor can raise the soft limit
    // back.
    changed.rlim_cur = std::min(soft, saved_.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &changed);
}

DescriptorLimit::~DescriptorLimit() {
    ::setrlimit(RLIMIT_NOFILE, &saved_);
}

rlim_t DescriptorLimit::soft() const {
    rlimit now{};
    ::getrlimit(RLIMIT_NOFILE, &now);
    return now.rlim_cur;
}

// Gives -1 when the process's fd folder cannot be opened, as when the process has gone. Asked
// about the calling process, the count includes the descriptor that reads the folder itself.
long openDescriptors(int pid) {
    std::error_code error;
    const std::filesystem::directory_iterator descriptors("/proc/" + std::to_string(pid) + "/fd",
                                                          error);
    if (error)
        return -1;
    return static_cast<long>(std::distance(descriptors, std::filesystem::directory_iterator()));
}

} // namespace stiromat::scoreboard::test
