// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoreboard/MergedRecord.h"

#include "base/Words.h"

#include "event/RecordFailure.h"
#include "event/RecordWriter.h"
#include "event/StationLock.h"

#include <sys/stat.h>

namespace stiromat::scoreboard {

MergedRecord::MergedRecord(const std::string& path)
    : path_(path), lock_(std::make_unique<event::StationLock>(path, "the scoreboard")) {
    writer_ = std::make_unique<event::RecordWriter>(path_);
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
}

MergedRecord::~MergedRecord() = default;

std::vector<event::Run> MergedRecord::runs() {
    return writer_ ? writer_->runs() : std::vector<event::Run>{};
}

bool MergedRecord::intact() const {
    struct stat info {};
    return writer_ && ::stat(path_.c_str(), &info) == 0 && info.st_dev == device_ &&
           info.st_ino == inode_;
}

void MergedRecord::keep(std::vector<event::Run> runs) {
    for (event::Run& run : runs) {
        run.streetAndNumber.clear();
        run.postcodeAndTown.clear();
    }
    try {
        if (writer_ && !intact()) {
            // The writer lets go of a file that went or changed as it
            // refuses a write: the log it leaves must not be taken in by a
            // record put back at the path.
            try {
                writer_->append(std::vector<event::Run>{});
            } catch (const Failure&) {
            }
            writer_.reset();
        }
        if (writer_ && writer_->readOnly() && !event::madeReadOnly(path_))
            writer_.reset();
        if (!writer_) {
            // A record removed on purpose is not brought back behind the
            // organiser's back; one put back is taken up again.
            struct stat info {};
            if (::stat(path_.c_str(), &info) != 0)
                throw event::naming(
                    path_, event::recordFailure(
                               event::RecordCode::Gone,
                               STIROMAT_WORDS("RecordFailure", "the record file is gone")));
            writer_ =
                std::make_unique<event::RecordWriter>(path_, event::RecordWriter::Creation::Never);
            device_ = info.st_dev;
            inode_ = info.st_ino;
        }
        writer_->append(runs);
    } catch (const Failure& failure) {
        // A lock passes, a disk gets room and a file made read-only can be
        // made writable again; a file that went or changed is looked at
        // anew at the next keep.
        if (failure.code() != event::RecordCode::Locked &&
            failure.code() != event::RecordCode::ReadOnly &&
            failure.code() != event::RecordCode::DiskFull)
            writer_.reset();
        throw;
    }
}

} // namespace stiromat::scoreboard
