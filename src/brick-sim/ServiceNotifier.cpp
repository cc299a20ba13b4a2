// SPDX-License-Identifier: GPL-3.0-or-later
#include "brick-sim/ServiceNotifier.h"

#include "peer/StreamServer.h"

#include <QSocketNotifier>

namespace stiromat::sim {

ServiceNotifier::ServiceNotifier(Service& service, QObject* parent)
    : QObject(parent), service_(service) {
    idleTimer_.setInterval(StreamServer::IdleStep);
    connect(&idleTimer_, &QTimer::timeout, this, [this] {
        service_.idle();
        follow();
    });
    idleTimer_.start();
    follow();
}

void ServiceNotifier::follow() {
    const int fd = service_.watched();
    if (notifier_ && notifier_->socket() == fd)
        return;
    if (notifier_) {
        // The old descriptor may already be closed, and this may run inside
        // the notifier's own signal: switch it off now, delete it later.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (fd < 0)
        return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        service_.readable();
        follow();
    });
}

} // namespace stiromat::sim
