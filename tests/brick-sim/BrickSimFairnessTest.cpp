// SPDX-License-Identifier: GPL-3.0-or-later
// brick-sim on TCP among clients that misbehave: whatever the others do, a
// client that speaks the protocol is answered within two seconds and then
// served at full speed, and the server's memory stays bounded. Also: a
// listener that anyone on the network can reach is said to be one.

#include "support/ChildProcess.h"
#include "support/LineClient.h"
#include "support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace stiromat::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A raw connection that says only what the test makes it say.
int connectTo(const std::string& address) {
    const auto colon = address.rfind(':');
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.substr(0, colon).c_str(), &peer.sin_addr);
    peer.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1))));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void say(int fd, const std::string& bytes) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// brick-sim serving headless on a free loopback port, and the crowd of
// misbehaving connections a case sets upon it.
class Crowd {
public:
    Crowd()
        : server_(BRICK_SIM_PROGRAM, {"--headless", "--listen", "127.0.0.1:0"},
                  {"STIROMAT_COURSE="}) {
        const std::string prefix = "Listening on ";
        const auto announced = server_.readLine(30s);
        if (announced && announced->starts_with(prefix))
            address_ = announced->substr(prefix.size());
    }
    ~Crowd() {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
        for (const int fd : fds_)
            ::close(fd);
    }
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    const std::string& address() const { return address_; }
    int pid() const { return server_.pid(); }

    int open() {
        const int fd = connectTo(address_);
        if (fd >= 0)
            fds_.push_back(fd);
        return fd;
    }
    void silent(int count) {
        for (int i = 0; i < count; ++i)
            open();
    }
    // Greets, is answered in time, then trickles one byte every half second
    // and never ends a line.
    void slowBytes() {
        const int fd = open();
        say(fd, "1 hello 1\n");
        // Answered in time, or the good client's turn shows it.
        const timeval within{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &within, sizeof within);
        char reply[64];
        ::recv(fd, reply, sizeof reply, 0);
        threads_.emplace_back([this, fd] {
            while (!stop_) {
                say(fd, "x");
                for (int i = 0; i < 10 && !stop_; ++i)
                    std::this_thread::sleep_for(50ms);
            }
        });
    }
    // Opens a silent connection every tenth of a second while the case runs.
    void silentArrivals() {
        threads_.emplace_back([this] {
            std::vector<int> mine;
            while (!stop_) {
                if (const int fd = connectTo(address_); fd >= 0)
                    mine.push_back(fd);
                std::this_thread::sleep_for(100ms);
            }
            for (const int fd : mine)
                ::close(fd);
        });
    }
    // Connections that send as much as they can without ever ending a line.
    void flood(int count) {
        const std::string junk(64 * 1024, 'x');
        for (int i = 0; i < count; ++i) {
            const int fd = open();
            for (int round = 0; round < 16; ++round)
                say(fd, junk);
        }
    }
    // Clients that connect, greet, take their answer and leave, one after
    // the other; the slowest connect in milliseconds.
    long backToBack(int count) {
        long slowest = 0;
        for (int i = 0; i < count; ++i) {
            const auto start = Clock::now();
            LineClient client(address_);
            slowest = std::max<long>(
                slowest, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                             .count());
            client.ask("hello 1", 5s);
        }
        return slowest;
    }

private:
    ChildProcess server_;
    std::string address_;
    std::vector<int> fds_;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_ = false;
};

struct Abuse {
    const char* name;
    std::function<void(Crowd&)> before;
};

class AmongAbusiveClients : public ::testing::TestWithParam<Abuse> {};

TEST_P(AmongAbusiveClients, AGoodClientIsAnsweredWithinTwoSecondsThenServedAtFullSpeed) {
    Crowd crowd;
    ASSERT_FALSE(crowd.address().empty());
    const long restingKiB = residentKiB(crowd.pid());
    GetParam().before(crowd);

    const auto start = Clock::now();
    LineClient good(crowd.address());
    EXPECT_EQ(good.ask("hello 1", 10s), "1 ok 1");
    EXPECT_LT(Clock::now() - start, 2s);

    const auto served = Clock::now();
    for (int i = 2; i <= 100; ++i)
        ASSERT_EQ(good.ask("value 3", 2s), std::to_string(i) + " ok 1");
    EXPECT_LT(Clock::now() - served, 2s) << "100 requests";

    EXPECT_LT(residentKiB(crowd.pid()) - restingKiB, 32 * 1024) << "KiB more than at rest";
}

INSTANTIATE_TEST_SUITE_P(
    Abuses, AmongAbusiveClients,
    ::testing::Values(Abuse{"slowBytes", [](Crowd& crowd) { crowd.slowBytes(); }},
                      Abuse{"silentCrowdAndSlowBytes",
                            [](Crowd& crowd) {
                                crowd.silent(200);
                                crowd.slowBytes();
                            }},
                      Abuse{"silentArrivals",
                            [](Crowd& crowd) {
                                crowd.silent(1);
                                crowd.silentArrivals();
                                std::this_thread::sleep_for(1500ms);
                            }},
                      Abuse{"backToBackConnects",
                            [](Crowd& crowd) {
                                EXPECT_LT(crowd.backToBack(200), 500) << "ms for a connect";
                            }},
                      Abuse{"floodingCrowd", [](Crowd& crowd) { crowd.flood(50); }}),
    [](const auto& param) { return std::string(param.param.name); });

struct Listening {
    const char* name;
    const char* address;
    bool warns;
};

class ListeningOn : public ::testing::TestWithParam<Listening> {};

TEST_P(ListeningOn, WarnsWhenAnyoneOnTheNetworkCouldDriveTheModel) {
    const Listening& c = GetParam();
    ChildProcess server(BRICK_SIM_PROGRAM, {"--headless", "--listen", c.address},
                        {"STIROMAT_COURSE="}, ChildProcess::Errors::Captured);
    const auto announced = server.readLine(30s);
    if (!announced || !announced->starts_with("Listening on "))
        GTEST_SKIP() << "cannot listen on " << c.address << " here";
    const std::string errors = server.readErrors(500ms);
    EXPECT_EQ(errors.find("anyone who can reach that address can drive the model") !=
                  std::string::npos,
              c.warns)
        << errors;
}

INSTANTIATE_TEST_SUITE_P(Addresses, ListeningOn,
                         ::testing::Values(Listening{"everyIPv4", "0.0.0.0:0", true},
                                           Listening{"everyIPv6", "[::]:0", true},
                                           Listening{"loopbackIPv4", "127.0.0.1:0", false},
                                           Listening{"loopbackIPv6", "[::1]:0", false},
                                           Listening{"portAlone", "0", false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace stiromat::test
