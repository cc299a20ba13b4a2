// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QuitOnSignal.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace stiromat {

namespace {

// The pipe the handler writes to. It is made once and stays open until the
// process ends: a handler still running on another thread when its guard
// goes must find its descriptor still this pipe's, not one closed and
// handed out again. The handler reads only the lock-free atomic.
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<int> pipeWriteEnd{-1};
int pipeReadEnd = -1;

void onSignal(int) {
    // The handler may run between a failing call and the reading of its
    // errno, and its own write fails when the pipe is full.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written =
        ::write(pipeWriteEnd.load(std::memory_order_relaxed), &byte, 1);
    errno = savedErrno;
}

bool pipeMade() {
    if (pipeReadEnd >= 0)
        return true;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    pipeReadEnd = ends[0];
    pipeWriteEnd.store(ends[1]);
    return true;
}

void drainPipe() {
    char bytes[64];
    while (::read(pipeReadEnd, bytes, sizeof bytes) > 0) {
    }
}

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

void handleSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : Signals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

QuitOnSignal::QuitOnSignal() {
    if (!pipeMade())
        return;
    // What came while an earlier guard lived was for that one.
    drainPipe();
    notifier_ = new QSocketNotifier(pipeReadEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        drainPipe();
        end();
    });
    handleSignals(onSignal);
}

void QuitOnSignal::end() {
    asked_ = true;
    // A box shown before the event loop runs has a loop of its own, which
    // exit() does not reach; quit() would ask each window to close, and a
    // window may ask the person first.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QDialog*>(window); box && box->isVisible())
                box->reject();
    QCoreApplication::exit(0);
}

QuitOnSignal::~QuitOnSignal() {
    handleSignals(SIG_DFL);
    delete notifier_;
    notifier_ = nullptr;
}

} // namespace stiromat
