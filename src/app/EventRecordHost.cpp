// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EventRecordHost.h"

#include "app/EventOptions.h"
#include "base/Failure.h"
#include "base/Texts.h"
#include "event/GameRecord.h"
#include "form/Form.h"

#include <QMessageBox>

#include <csignal>
#include <cstdio>

namespace stiromat {

namespace {

void refuse(const std::string& message) {
    std::fprintf(stderr, "stiromat: %s\n", message.c_str());
    QMessageBox::critical(nullptr, Texts::BoxTitle, QString::fromStdString(message));
}

} // namespace

EventRecordHost::EventRecordHost() {
    retry_.setInterval(1000);
}

EventRecordHost::~EventRecordHost() = default;

bool EventRecordHost::open(const EventOptions& options) {
    if (options.recordPath.empty())
        return true;
#ifndef _WIN32
    // A file size limit then fails the write, which the record survives,
    // instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    try {
        record_ = std::make_unique<event::GameRecord>(options.recordPath, options.station);
    } catch (const Failure& failure) {
        refuse(failure.description());
        return false;
    }
    return true;
}

EventRecordInterface& EventRecordHost::record() {
    return record_ ? *record_ : NoEventRecord::instance();
}

void EventRecordHost::saveWaitingRunsOf(Form& form) {
    if (!record_)
        return;
    QObject::connect(&retry_, &QTimer::timeout, [&form] { form.saveWaitingRuns(); });
    retry_.start();
}

} // namespace stiromat
