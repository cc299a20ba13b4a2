// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace stiromat {

// Ends the event loop, as closing the game window does, when the program
// is asked to end by a signal (SIGTERM at logout, SIGINT from a terminal,
// SIGHUP when it closes), so that the link is closed and a brick without a
// watchdog stops its motors. The signal handler only writes to a pipe,
// made once and open until the process ends; the quitting happens on the
// event loop's thread. What ending means is main's.
class QuitOnSignal : public QObject {
public:
    QuitOnSignal();
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace stiromat
