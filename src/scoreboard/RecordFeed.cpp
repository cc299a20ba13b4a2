// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/RecordFeed.h"

#include "base/Failure.h"
#include "event/RecordFailure.h"
#include "event/RecordReader.h"
#include "language/Catalogue.h"

#include <sys/stat.h>

namespace stiromat::scoreboard {

// Polls the file at one path and hands its runs on as signals. Each tick of the timer goes through
// look(), which opens a reader when it holds none, drops it when another file lies at the path,
// and emits all runs when the reader reports a change. A Failure on the way becomes the problem
// text.
RecordFeed::RecordFeed(std::string path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    timer_.setInterval(LookInterval);
    connect(&timer_, &QTimer::timeout, this, &RecordFeed::look);
}

RecordFeed::~RecordFeed() = default;

void RecordFeed::start() {
    look();
    timer_.start();
}

namespace {

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

} // namespace

void RecordFeed::look() {
    // A reader keeps the file it opened, also once another lies at the path.
    if (reader_ && identityOf(path_) != open_)
        reader_.reset();
    try {
        if (!reader_) {
            // Taken before the open: should the file be swapped between the two calls, open_ holds
            // the old identity and the next look opens the path again.
            const auto before = identityOf(path_);
            reader_ = std::make_unique<event::RecordReader>(path_);
            open_ = before;
        }
        if (reader_->changed()) {
            auto all = reader_->runs();
            // Sent before runs(), so that a listener which clears its board on it does not lose
            // the new runs.
            if (read_ && open_ != read_)
                emit replaced();
            read_ = open_;
            emit runs(all);
        }
        setProblem({});
    } catch (const Failure& failure) {
        // Opened anew at the next look, whatever went wrong.
        reader_.reset();
        const std::string cause = event::causeOf(failure, path_);
        setProblem(language::translate("RecordFailure", cause.c_str()));
    }
}

void RecordFeed::setProblem(const QString& problem) {
    if (problem == problem_)
        return;
    problem_ = problem;
    emit problemChanged(problem_);
}

} // namespace stiromat::scoreboard
