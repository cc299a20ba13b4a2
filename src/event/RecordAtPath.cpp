// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RecordAtPath.h"

#include "base/Words.h"
#include "event/RecordFailure.h"

#include <sys/stat.h>
#include <utility>

namespace stiromat::event {

RecordAtPath::RecordAtPath(std::string path, RecordWriter::Creation creation)
    : path_(std::move(path)), writer_(std::make_unique<RecordWriter>(path_, creation)) {}

RecordAtPath::~RecordAtPath() = default;

RecordWriter& RecordAtPath::writer(std::chrono::milliseconds wait, bool* reopened) {
    // A record that was read-only opens for writing once its owner allows
    // it again.
    if (writer_ && writer_->readOnly() && !madeReadOnly(path_))
        writer_.reset();
    // What goes into a file removed or replaced at the path is lost with it.
    if (writer_ && !writer_->stillAtPath()) {
        writer_->setBusyWait(wait);
        if (!writer_->letGo())
            throw naming(path_, oldRecordStillRead());
        writer_.reset();
    }
    if (!writer_) {
        // Opened afresh, never made anew: a record that was removed on
        // purpose is not brought back behind the organiser's back.
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0)
            throw naming(path_,
                         recordFailure(RecordCode::Gone,
                                       STIROMAT_WORDS("RecordFailure", "the record file is gone")));
        writer_ = std::make_unique<RecordWriter>(path_, RecordWriter::Creation::Never);
        if (reopened)
            *reopened = true;
    }
    writer_->setBusyWait(wait);
    return *writer_;
}

void RecordAtPath::failed(const Failure& failure) {
    // A lock passes, a disk gets room and a file made read-only can be made
    // writable again; a file that went or changed is looked at anew at the
    // next write.
    if (failure.code() != RecordCode::Locked && failure.code() != RecordCode::ReadOnly &&
        failure.code() != RecordCode::DiskFull)
        writer_.reset();
}

bool RecordAtPath::intact() const {
    return writer_ && writer_->stillAtPath();
}

std::vector<Run> RecordAtPath::runs() {
    return writer_ ? writer_->runs() : std::vector<Run>{};
}

} // namespace stiromat::event
