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
#include <sys/socket.h>
#include <unistd.h>

namespace stiromat::sim {
namespace {

using namespace std::chrono_literals;

// Two streams: the service watches the first until it has read from it,
// then the second, the way a TCP service moves from its listening socket
// to a client.
class TwoStreams : public Service {
public:
    std::array<std::array<int, 2>, 2> pairs{};
    int current = 0;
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

    int watched() const override { return pairs[current][1]; }
    void readable() override {
        char bytes[64];
        const ssize_t count = ::read(pairs[current][1], bytes, sizeof bytes);
        if (count > 0)
            read.append(bytes, static_cast<std::size_t>(count));
        current = 1;
    }
    void idle() override { ++idleSteps; }
};

TEST(ServiceNotifier, FollowsTheWatchedDescriptorAndGivesIdleSteps) {
    TwoStreams service;
    ServiceNotifier notifier(service);
    service.write(0, "first ");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.read == "first "; }, 10000));
    service.write(1, "second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.read == "first second"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return service.idleSteps >= 2; }, 10000));
}

TEST(WindowedLoop, ShowsTheCourseProblemAndEndsWhenTheWindowCloses) {
    TwoStreams service;
    World world(Course::makeDefault());
    Simulator simulator(world);
    QString shownProblem;
    QTimer::singleShot(100ms, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            for (const QLabel* label : window->findChildren<QLabel*>())
                if (label->isVisible() && label->text().startsWith("no such course"))
                    shownProblem = label->text();
            window->close();
        }
    });
    EXPECT_EQ(serveWithWindow(service, world, simulator, "no such course"), 0);
    EXPECT_EQ(shownProblem, "no such course");
}

} // namespace
} // namespace stiromat::sim
