// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace stiromat {

// Ends the event loop, and every loop of a message box open within it or
// before it, when the program is asked to end by a signal (SIGTERM at
// logout, SIGINT from a terminal, SIGHUP when it closes), so that the link
// is closed and a brick without a watchdog stops its motors. A box ends as
// if dismissed without an answer; no window is asked to close, so nothing
// asks the person first. The signal handler only writes to a pipe, made
// once and open until the process ends; the ending happens on the event
// loop's thread. What ending means is main's.
class QuitOnSignal : public QObject {
public:
    QuitOnSignal();
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

    // Whether a signal has asked the program to end, also before its event
    // loop ran: a box it ended is no answer.
    bool asked() const { return asked_; }

private:
    void end();

    QSocketNotifier* notifier_ = nullptr;
    bool asked_ = false;
};

} // namespace stiromat
