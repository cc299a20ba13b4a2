// SPDX-License-Identifier: GPL-3.0-or-later
#include "event/RecordWriter.h"

#include "base/Words.h"

#include "event/Connection.h"
#include "event/FileIdentity.h"
#include "event/RecordFailure.h"
#include "event/RecordFile.h"
#include "event/RunTable.h"
#include "event/Schema.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace stiromat::event {

namespace {

// A record copied in from elsewhere may be readable by all; it holds
// addresses, so it is narrowed to its owner before anything more is
// written, and so are the files SQLite keeps beside it.
void keepPrivate(const std::string& path) {
    for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
        struct stat info {};
        // Only files open to group or others are touched: 0644 becomes 0600, while 0600 and 0400
        // stay as they are. A side file that does not exist is skipped.
        if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
            ::chmod(file.c_str(), info.st_mode & 0700);
    }
}

} // namespace

bool madeReadOnly(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // The mode bits are tested as well because access() grants an administrator writing even at
    // mode 0444; access() in turn catches what the bits do not show, such as a file system mounted
    // read-only.
    return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// The order matters: make the record if missing, inspect it, check every page through a read-only
// connection, and only then narrow permissions, open for use and upgrade. A damaged or foreign
// file is thus refused before this code changes it.
RecordWriter::RecordWriter(std::string path, Creation creation) : path_(std::move(path)) {
    if (RecordFile::isNew(path_)) {
        // With Creation::Never an empty file counts as gone too, since isNew() is true for both.
        if (creation == Creation::Never)
            throw naming(path_,
                         recordFailure(RecordCode::Gone,
                                       STIROMAT_WORDS("RecordFailure", "the record file is gone")));
        RecordFile::create(path_);
    }
    // Also covers the case where create() left in place a file that another program had put there
    // meanwhile.
    RecordFile::inspect(path_);
    {
        // Damage is found before anything is written: even closing a
        // writing connection may copy its log into the file.
        Connection look(path_, Connection::Access::ReadOnly);
        RecordFile::verify(look, path_, true);
    }
    readOnly_ = madeReadOnly(path_);
    if (!readOnly_)
        keepPrivate(path_);
    try {
        connection_ = std::make_unique<Connection>(
            path_, readOnly_ ? Connection::Access::ReadOnly : Connection::Access::ReadWrite);
        // The pages were checked through the first connection just above, so only the version and
        // shape are looked at again.
        const int version = RecordFile::verify(*connection_, path_, false);
        if (!readOnly_) {
            connection_->execute("PRAGMA journal_mode = WAL");
            // This setting belongs to the connection and is not stored in the file, so it is
            // needed at each opening. With WAL, FULL syncs the log at every commit.
            connection_->execute("PRAGMA synchronous = FULL");
            if (version < Schema::currentVersion()) {
                Schema::upgrade(*connection_);
                // The first call skipped the column check because the version was old; now that it
                // is current, this one makes sure that the upgrade left the runs table as
                // expected.
                RecordFile::verify(*connection_, path_, false);
            }
        } else if (version < Schema::currentVersion()) {
            throw recordFailure(
                RecordCode::ReadOnly,
                STIROMAT_WORDS("RecordFailure", "the record is read-only and of an older version"));
        }
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
    // Remembers which file was opened, so that checkFile() can later notice another one at the
    // same path.
    identity_ = std::make_unique<FileIdentity>(path_);
    setBusyWait(std::chrono::milliseconds(250));
}

RecordWriter::~RecordWriter() = default;

std::vector<Run> RecordWriter::runs() {
    try {
        return RunTable::all(*connection_);
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

// Runs before each append. When the path no longer leads to the opened file, the log is emptied
// into the old one first; if a reader prevents that, the passing lock is reported in place of the
// original cause.
void RecordWriter::checkFile() {
    try {
        identity_->check(path_);
    } catch (const Failure&) {
        if (!letGo())
            throw oldRecordStillRead();
        throw;
    }
    // The permissions are looked at anew each time, since the owner may take them away after
    // opening. A record opened read-only stays so for this writer's whole life.
    if (readOnly_ || madeReadOnly(path_))
        throw recordFailure(RecordCode::ReadOnly,
                            STIROMAT_WORDS("RecordFailure", "the record is read-only"));
}

bool RecordWriter::stillAtPath() const {
    return identity_->stillAt(path_);
}

bool RecordWriter::letGo() noexcept {
    try {
        // TRUNCATE copies the whole log into the database and then cuts the log file to zero
        // length.
        Statement checkpoint(*connection_, "PRAGMA wal_checkpoint(TRUNCATE)");
        // Its first column says whether a reader kept the log from emptying.
        return checkpoint.step() && checkpoint.number(0) == 0;
    } catch (const Failure&) {
        return false;
    }
}

Failure oldRecordStillRead() {
    return recordFailure(RecordCode::Locked,
                         STIROMAT_WORDS("RecordFailure",
                                        "the record file was replaced while another program "
                                        "still reads the old one"));
}

// Goes through the batch form, so a single run gets the same file check and its own transaction.
void RecordWriter::append(const Run& run) {
    append(std::vector<Run>{run});
}

void RecordWriter::append(const std::vector<Run>& runs) {
    try {
        checkFile();
        // IMMEDIATE takes the write lock at once, so a lock held by another program shows before
        // any run is added and not halfway through.
        connection_->execute("BEGIN IMMEDIATE");
        try {
            for (const Run& run : runs)
                RunTable::add(*connection_, run);
            connection_->execute("COMMIT");
        } catch (...) {
            // Needed after a failed COMMIT as well, which can leave the transaction open and make
            // the next BEGIN fail.
            connection_->rollback();
            throw;
        }
    } catch (const Failure& failure) {
        throw naming(path_, failure);
    }
}

void RecordWriter::setBusyWait(std::chrono::milliseconds wait) {
    connection_->setBusyWait(wait);
}

} // namespace stiromat::event
