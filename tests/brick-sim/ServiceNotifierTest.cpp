// SPDX-License-Identifier: GPL-3.0-or-later
// Serving from the Qt event loop: the notifier follows the descriptor the
// service watches and gives it its idle steps, and closing the course
// window ends the loop.

#include "brick-sim/ServiceNotifier.h"
#include "brick-sim/WindowedLoop.h"
#include "sim/Simulator.h"
#include "sim/World.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace stiromat::brick_sim {
namespace {

using namespace std::chrono_literals;

// Two streams: the service watches the first until it has read from it,
// then both, the way a TCP service goes on watching its listening socket
// beside the clients it takes.
class TwoStreams : public peer::Service {
public:
    std::array<std::array<int, 2>, 2> pairs{};
    bool both = false;
    std::string read;
    int idleSteps = 0;

    TwoStreams() {
        for (auto& ends : pairs)
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data());
    }
    ~TwoStreams() override {
        for (auto& ends : pairs)
            for (const int end : ends)
                ::close(end);
    }
    void write(int stream, const char* bytes) {
        ASSERT_GT(::write(pairs[stream][0], bytes, std::strlen(bytes)), 0);
    }

    std::vector<int> watched() const override {
        if (both)
            return {pairs[0][1], pairs[1][1]};
        return {pairs[0][1]};
    }
    void readable(int fd) override {
        char bytes[64];
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        if (count > 0)
            read.append(fd == pairs[0][1] ? "0:" : "1:")
                .append(bytes, static_cast<std::size_t>(count));
        both = true;
    }
    void idle() override { ++idleSteps; }
};

TEST(ServiceNotifier, FollowsTheWatchedDescriptorAndGivesIdleSteps) {
    TwoStreams service;
    ServiceNotifier notifier(service);
    service.write(0, "first ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.read == "0:first "; }, 10000));
    service.write(1, "second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.read == "0:first 1:second"; }, 10000));
    service.write(0, "third");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.read == "0:first 1:second0:third"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.idleSteps >= 2; }, 10000));
}

TEST(WindowedLoop, ShowsTheCourseProblemAndEndsWhenTheWindowCloses) {
    TwoStreams service;
    sim::World world(sim::Course::makeDefault());
    sim::Simulator simulator(world);
    QString shownProblem;
    QTimer::singleShot(100ms, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisible() && label->text().startsWith("no such course"))
                    shownProblem = label->text();
            window->close();
        }
    });
    EXPECT_EQ(serveWithWindow(service, world, &simulator, "no such course"), 0);
    EXPECT_EQ(shownProblem, "no such course");
}

} // namespace
} // namespace stiromat::brick_sim
