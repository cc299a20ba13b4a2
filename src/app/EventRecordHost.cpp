// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EventRecordHost.h"

#include "app/EventOptions.h"
#include "base/Failure.h"
#include "base/Texts.h"
#include "event/GameRecord.h"
#include "event/RecordFailure.h"
#include "form/Form.h"
#include "language/Catalogue.h"

#include <QMessageBox>

#include <csignal>
#include <cstdio>

namespace stiromat {

namespace {

// The record's own words for what went wrong, in the language spoken, with
// the file named in front as the record names it.
QString describe(const Failure& failure, const std::string& path) {
    const std::string cause = event::causeOf(failure, path);
    const QString said = language::translate("RecordFailure", cause.c_str());
    return cause == failure.description() ? said : QString::fromStdString(path) + ": " + said;
}

void refuse(const QString& message) {
    std::fprintf(stderr, "stiromat: %s\n", qPrintable(message));
    QMessageBox::critical(nullptr, Texts::BoxTitle, message);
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
        refuse(describe(failure, options.recordPath));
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
