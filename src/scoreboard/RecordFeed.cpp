// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/RecordFeed.h"

#include "base/Failure.h"
#include "event/RecordFailure.h"
#include "event/RecordReader.h"

namespace stiromat::scoreboard {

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

void RecordFeed::look() {
    try {
        if (!reader_)
            reader_ = std::make_unique<event::RecordReader>(path_);
        if (reader_->changed())
            emit runs(reader_->runs());
        setProblem({});
    } catch (const Failure& failure) {
        // Opened anew at the next look, whatever went wrong.
        reader_.reset();
        setProblem(QString::fromStdString(event::causeOf(failure, path_)));
    }
}

void RecordFeed::setProblem(const QString& problem) {
    if (problem == problem_)
        return;
    problem_ = problem;
    emit problemChanged(problem_);
}

} // namespace stiromat::scoreboard
