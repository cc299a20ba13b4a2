// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/MergedKeeper.h"

#include "base/Failure.h"
#include "event/RecordFailure.h"
#include "language/Catalogue.h"
#include "scoreboard/MergedRecord.h"

namespace stiromat::scoreboard {

// Hands new runs to the record and holds them in memory while it fails to take them. keep queues
// the unknown runs and calls tryKeeping, which the retry timer calls as well; its outcome goes to
// troubled, mended or replaced, which set the status and speak to the terminal. A cause_ that is
// not empty marks trouble that still lasts. start has to come before keep, because it overwrites
// all_.
MergedKeeper::MergedKeeper(std::unique_ptr<MergedRecord> record, QObject* parent)
    : QObject(parent), record_(std::move(record)) {
    retry_.setInterval(RetryInterval);
    connect(&retry_, &QTimer::timeout, this, [this] {
        // One look at the file a second finds a record removed or replaced
        // while no run came.
        if (!waiting_.empty() || !cause_.isEmpty() || !record_->intact())
            tryKeeping();
    });
    mendedNotice_.setSingleShot(true);
    mendedNotice_.setInterval(MendedNoticeTime);
    connect(&mendedNotice_, &QTimer::timeout, this, [this] { setStatus({}); });
}

MergedKeeper::~MergedKeeper() = default;

void MergedKeeper::start() {
    retry_.start();
    try {
        all_ = record_->runs();
    } catch (const Failure& failure) {
        // all_ stays empty then, and the cause set here makes the next tick try the record.
        troubled(QString::fromStdString(event::causeOf(failure, record_->path())));
    }
    for (const event::Run& run : all_)
        known_.insert(run.runId);
}

void MergedKeeper::keep(const std::vector<event::Run>& runs) {
    const std::size_t before = waiting_.size();
    // insert tells whether the id is new, so a run sent twice, even within one call, is queued
    // once.
    for (const event::Run& run : runs)
        if (known_.insert(run.runId).second) {
            waiting_.push_back(run);
            // Addresses stay on the station; the board never holds them.
            waiting_.back().streetAndNumber.clear();
            waiting_.back().postcodeAndTown.clear();
            all_.push_back(waiting_.back());
        }
    // Runs left from an earlier failure do not cause a try here; the timer sees to them.
    if (waiting_.size() > before)
        tryKeeping();
}

void MergedKeeper::tryKeeping() {
    // A record opened afresh may be a copy from before, or another one:
    // it gets the whole event, and ignores the runs it holds already.
    const bool afresh = !record_->intact();
    try {
        record_->keep(afresh ? all_ : waiting_);
    } catch (const Failure& failure) {
        // waiting_ is left as it was, so the next try carries the same runs again.
        troubled(QString::fromStdString(event::causeOf(failure, record_->path())));
        return;
    }
    waiting_.clear();
    // Trouble told before is answered by mended, even if the file was also replaced; replaced
    // speaks only when no trouble came first.
    if (!cause_.isEmpty())
        mended();
    else if (afresh)
        replaced();
}

void MergedKeeper::troubled(const QString& cause) {
    const QString said = language::translate("RecordFailure", cause.toUtf8().constData());
    // A cause that lasts fails again every second, and this test keeps it to one line on the
    // terminal.
    if (said != cause_) {
        cause_ = said;
        emit this->said(language::translate("MergedKeeper",
                                            "%1: %2; the board keeps its runs in memory and tries "
                                            "again every second")
                            .arg(QString::fromStdString(record_->path()), cause_));
    }
    // A notice still running would blank the status while the trouble lasts.
    mendedNotice_.stop();
    if (waiting_.empty())
        setStatus(language::translate("MergedKeeper", "The board's record: %1").arg(cause_));
    else if (waiting_.size() == 1)
        setStatus(language::translate("MergedKeeper", "1 run waits for the board's record: %1")
                      .arg(cause_));
    else
        setStatus(language::translate("MergedKeeper", "%1 runs wait for the board's record: %2")
                      .arg(waiting_.size())
                      .arg(cause_));
}

void MergedKeeper::mended() {
    // Emptied so that the same cause is told again if it comes back.
    cause_.clear();
    emit said(language::translate("MergedKeeper", "%1: in order again; every run is in it")
                  .arg(QString::fromStdString(record_->path())));
    setStatus(language::translate("MergedKeeper",
                                  "The board's record is in order again: every run is in it"));
    mendedNotice_.start();
}

void MergedKeeper::replaced() {
    emit said(language::translate("MergedKeeper",
                                  "%1: replaced by another file; every run of the event is in it")
                  .arg(QString::fromStdString(record_->path())));
    setStatus(language::translate("MergedKeeper",
                                  "The board's record was replaced: every run of the event is "
                                  "in it"));
    // Starting a running timer begins its minute anew, so the newest notice gets its full time.
    mendedNotice_.start();
}

void MergedKeeper::setStatus(const QString& status) {
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

} // namespace stiromat::scoreboard
