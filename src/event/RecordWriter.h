// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Failure.h"
#include "event/Run.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace stiromat::event {

class Connection;
class FileIdentity;

// A record open for adding runs: made when asked and missing, refused when
// it is not a record, damaged or newer, brought up to this version when
// older, and kept in write-ahead-log mode with every commit synced, so that
// a run once added survives a crash and a power cut. Each run is added in
// a transaction of its own. It claims no station (StationLock) and keeps
// no run that failed (the game does).
class RecordWriter {
public:
    enum class Creation { IfMissing, Never };

    // Fails with the file's name and the cause. A file that its owner made
    // read-only is opened read-only: its runs can be read, not added to.
    explicit RecordWriter(std::string path, Creation creation = Creation::IfMissing);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    const std::string& path() const { return path_; }
    bool readOnly() const { return readOnly_; }

    // Every run, in the order they were added.
    std::vector<Run> runs();

    // Adds a run, committed before it returns; a run whose id the record
    // holds already is left as it is. Fails, with nothing added, when the
    // file at the path is gone, has been replaced or made read-only, is
    // locked past the busy wait, or cannot be written.
    void append(const Run& run);
    // Adds many runs in one transaction: all of them or none.
    void append(const std::vector<Run>& runs);

    // How long a write waits for another program's lock.
    void setBusyWait(std::chrono::milliseconds wait);

    // Whether the path still leads to the file this writer holds.
    bool stillAtPath() const;
    // Empties the write-ahead log into the file this writer holds, wherever
    // it is now: the log keeps its name beside the path, and a record put
    // there would take in its pages. For a file no longer at its path,
    // before another is opened there; false while another program's reader
    // keeps the log from emptying, when nothing may be opened there yet.
    bool letGo() noexcept;

private:
    void checkFile();

    std::string path_;
    bool readOnly_ = false;
    std::unique_ptr<FileIdentity> identity_;
    std::unique_ptr<Connection> connection_;
};

// True when the file's owner has taken away every write permission, which
// even a program of the system's administrator respects here.
bool madeReadOnly(const std::string& path);

// Why a record replaced at its path cannot be followed yet (letGo failed):
// a lock, which passes.
Failure oldRecordStillRead();

} // namespace stiromat::event
