// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "peer/Service.h"

#include <QObject>
#include <QTimer>

#include <map>

class QSocketNotifier;

namespace stiromat::brick_sim {

// Drives a service from the Qt event loop instead of a poll loop: a socket
// notifier on each descriptor the service watches, and a timer for its
// idle steps. Serving thus shares the one thread with the course window,
// and the brick and its world are never touched from another.
class ServiceNotifier : public QObject {
public:
    explicit ServiceNotifier(peer::Service& service, QObject* parent = nullptr);

private:
    // Moves the notifiers to the descriptors the service watches now.
    void follow();

    peer::Service& service_;
    QTimer idleTimer_;
    std::map<int, QSocketNotifier*> notifiers_;
};

} // namespace stiromat::brick_sim
