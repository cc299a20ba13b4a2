// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick-sim/ServiceNotifier.h"

#include <QSocketNotifier>

#include <algorithm>

namespace stiromat::brick_sim {

ServiceNotifier::ServiceNotifier(peer::Service& service, QObject* parent)
    : QObject(parent), service_(service) {
    idleTimer_.setInterval(service_.idleInterval());
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        service_.idle();
        follow();
    });
    idleTimer_.start();
    follow();
}

void ServiceNotifier::follow() {
    const std::vector<int> fds = service_.watched();
    for (auto it = notifiers_.begin(); it != notifiers_.end();) {
        if (std::find(fds.begin(), fds.end(), it->first) != fds.end()) {
            ++it;
            continue;
        }
        // The old descriptor may already be closed, and this may run inside
        // the notifier's own signal: switch it off now, delete it later.
        it->second->setEnabled(false);
        it->second->deleteLater();
        it = notifiers_.erase(it);
    }
    for (const int fd : fds) {
        if (notifiers_.contains(fd))
            continue;
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] {
            service_.readable(fd);
            follow();
        });
        notifiers_.emplace(fd, notifier);
    }
}

} // namespace stiromat::brick_sim
