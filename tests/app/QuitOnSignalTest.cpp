// SPDX-License-Identifier: GPL-3.0-or-later
// Ending on a signal: each of the signals that ask the program to end
// quits its event loop, and only the signals that come while its guard
// lives; the handler leaves errno as it found it; and the pipe the handler
// writes to stays open once the guard has gone, so that a handler still
// running elsewhere cannot write to a descriptor used anew.

#include "app/QuitOnSignal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace stiromat {
namespace {

class EndsTheEventLoop : public testing::TestWithParam<int> {};

TEST_P(EndsTheEventLoop, OnTheSignal) {
    const QuitOnSignal guard;
    QTimer::singleShot(0, [] { ::raise(GetParam()); });
    // Should the signal be missed, the loop ends another way, and says so.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndsTheEventLoop, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& instance) {
                             return std::string(sigabbrev_np(instance.param));
                         });

TEST(QuitOnSignal, LeavesErrnoAsItFoundIt) {
    const QuitOnSignal guard;
    // Signals while no event loop runs fill the pipe (64 KiB, one byte a
    // signal), until the handler's write fails.
    for (int i = 0; i < 72 * 1024; ++i)
        ::raise(SIGTERM);
    errno = EDOM;
    ::raise(SIGTERM);
    EXPECT_EQ(errno, EDOM);
}

// The open descriptors of this process that are pipes.
int openPipes() {
    int pipes = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string().starts_with("pipe:"))
            ++pipes;
    }
    return pipes;
}

TEST(QuitOnSignal, KeepsItsPipeOpenOnceGoneAndMakesItOnlyOnce) {
    std::optional<QuitOnSignal> guard;
    guard.emplace();
    const int withGuard = openPipes();
    guard.reset();
    EXPECT_EQ(openPipes(), withGuard) << "the pipe closed with its guard";
    guard.emplace();
    EXPECT_EQ(openPipes(), withGuard) << "a second guard made a second pipe";
}

TEST(QuitOnSignal, TakesNoSignalThatCameBeforeIt) {
    std::optional<QuitOnSignal> guard;
    guard.emplace();
    ::raise(SIGTERM);
    guard.reset();
    guard.emplace();
    QTimer::singleShot(500, [] { QCoreApplication::exit(3); });
    EXPECT_EQ(QCoreApplication::exec(), 3);
}

} // namespace
} // namespace stiromat
